// Designer data of the player character: its tuning (data/player/player.json)
// and the seven power-ups (data/player/powerups.json, in the fixed order of
// the pickups' names). A bad file throws DataError with one line naming the
// file, the field and what was expected.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/MaterialList.hpp"

namespace game {

// A volume a power-up's add-on carries: a trigger box tagged `tag`
// ("WallBreaker", "PlayerDamage"), in the player's space (+z ahead).
struct AddonVolume {
  std::string tag;
  engine::Vec3 center{0, 0, 0};
  engine::Vec3 size{1, 1, 1};
};

// A part of the character a power-up switches on: a visual template (may be
// empty: volumes only) and its volumes.
struct AddonData {
  std::string name;  // the child's name on the player
  std::string templateName;
  std::vector<AddonVolume> volumes;
};

struct PowerUpData {
  std::string powerUpName;
  float duration = 0;             // seconds
  float animationType = 0;        // "PowerUpType"
  float movementSpeedChange = 1;  // factor on the base speed
  int cameraFOVChange = 0;        // degrees; 0: the base view
  engine::MaterialList specialMaterials;
  std::vector<AddonData> characterAddons;
  std::string powerUpFX;             // template name; empty: none
  engine::Vec4 fxColor{1, 1, 1, 1};  // tint of the burst
  int temporaryLayer = 11;
};

struct PlayerData {
  float turnSpeed = 0;  // interpolation factor per second
  float jumpForce = 0;  // units per second
  float baseSpeed = 0;  // units per second
  float alertSpeedMultiplier = 1;
  float groundLevel = 0;  // ground ray length, units
  std::vector<int> groundLayers;
  float maxHealth = 0;
  float bodyRadius = 0, bodyHeight = 0;  // the capsule, units
  float stepOffset = 0;                  // highest ledge climbed, units
  std::string animator;                  // animator asset, relative to data/
  // Effect templates: dust while running, the splash, the money burst and the
  // power-out puff (played in place when a power-up ends).
  std::string runDust, waterSplash, moneyBurst, powerOut;
  // Layer pairs that never collide (the phantom layer and the walls).
  std::vector<std::pair<int, int>> ignoreLayerPairs;
  std::vector<PowerUpData> powerUps;  // seven, in PowerUpNames() order
};

std::string PlayerDataPath();
std::string PowerUpDataPath();
PlayerData LoadPlayerData(const std::string& playerPath, const std::string& powerUpPath);
// Loaded once from the asset folder (throws DataError on a bad file).
const PlayerData& DefaultPlayerData();

}  // namespace game
