// PowerUpManager: the player's timed power-ups, one at a time. Touching a
// pickup (tag "PowerUp") named exactly after one of the seven power-ups
// starts it unless another is running; it changes the running speed and
// animation, the game camera's field of view, the character's materials,
// switches its add-ons on, shows a burst and may move the player to another
// physics layer. Time-out, death, the finish, the boss arena and (for
// "Shapeshifter") detection end it, and everything returns to normal.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/MaterialList.hpp"
#include "game/player/PowerUp.hpp"

namespace engine {
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace game {

class CameraRig;
class PlayerController;

// The index of `name` among the power-ups' names (PowerUpNames(), exact and
// case-sensitive), or -1.
int PowerUpIndex(std::string_view name);

class PowerUpManager : public engine::Component {
 public:
  // Raised on every contact with a pickup, taken or not.
  static inline engine::Event<> PickPowerUp;
  // A power-up starts or ends: its index in PowerUpNames().
  static inline engine::Event<int> PowerUpStarted, PowerUpEnded;

  // The active power-up (an entry of _allPowerUps), or none.
  const PowerUp* _currentPowerUp = nullptr;
  // Designer: exactly seven, in the order of PowerUpNames().
  std::vector<PowerUp> _allPowerUps;
  engine::Ref<engine::ParticleSystem> _powerOutFX;  // designer: plays when one ends
  // Designer: the character's renderers whose materials a power-up swaps.
  std::vector<engine::Ref<engine::MeshRenderer>> _characterRend;

  void ActivatePowerUp(int _index);
  // Ends the active power-up; call only while one is active.
  void DeactivatePowerUp();
  float poweredUpTimer() const { return _poweredUpTimer; }

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void SetMaterials(const engine::MaterialList* special);
  void UpdateFOV(int fov);

  engine::Ref<PlayerController> _movementController;
  engine::Ref<CameraRig> _cameraController;
  std::vector<engine::MaterialList> _normalMaterials;  // by renderer
  float _poweredUpTimer = 0;
};

}  // namespace game
