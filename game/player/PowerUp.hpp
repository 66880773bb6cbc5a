// PowerUp: one timed power-up as the designer defines it. The power-up
// manager starts and ends it; the sensors read its name ("Chameleon",
// "Shapeshifter") to decide whether a guard can see the player.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/render/MaterialList.hpp"

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace game {

// The player's normal physics layer.
inline constexpr int kPlayerLayer = 11;

struct PowerUp {
  std::string powerUpName;
  float duration = 0;             // seconds
  float animationType = 0;        // the animator's "PowerUpType"
  float movementSpeedChange = 1;  // factor on the base speed; 1: no change, no animation
  int cameraFOVChange = 0;        // degrees; 0 or less keeps the base field of view
  // Worn by the character while it lasts; empty keeps its own. Slot k of
  // each renderer takes entry k, or the last entry past the end.
  engine::MaterialList specialMaterials;
  // Children of the player switched on while it lasts.
  std::vector<engine::Ref<engine::GameObject>> characterAddons;
  const engine::Prefab* powerUpFX = nullptr;  // burst at the start, or none
  int temporaryLayer = kPlayerLayer;          // the player's layer while it lasts
};

}  // namespace game
