// PlayerCombat: the player's side of combat. It keeps the player's health,
// is the combatant guards target (CombatInterface), loses the level when the
// player dies and wins it at the finish, and meets the maze's hazards: a
// "Damage" volume or the "Water" takes 999 points of health, a "Finish"
// volume ends the level as won.
#pragma once

#include <cstdint>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/level/CombatInterface.hpp"

namespace engine {
class Animator;
struct Prefab;
}  // namespace engine

namespace game {

class PlayerController;
class PowerUpManager;

// What a hazard takes: enough for any player of up to 999 health.
inline constexpr int kHazardDamage = 999;

class PlayerCombat : public CombatInterface {
 public:
  // Raised when the player dies.
  static inline engine::Event<> PlayerDeath;
  // The player falls into the water, where it fell.
  static inline engine::Event<engine::Vec3> PlayerSplash;

  const engine::Prefab* _waterFX = nullptr;  // designer: the splash, removed after 2 s
  float _maxHealth = 100;                    // designer
  bool isDead = false;
  bool isAggro = false;

  float currentHealth() const { return _currentHealth; }

  // CombatInterface.
  bool IsDead() override { return isDead; }
  bool IsAggro() override { return isAggro; }
  engine::GameObject& GetTransform() override { return gameObject(); }
  void Damage(std::int32_t amount, CombatInterface* source) override;
  void Heal(std::int32_t amount) override;
  std::int32_t GetAttackValue() override { return 0; }

  // Adds `amount`; a loss to 0 or less kills, a gain stops at the maximum.
  void ManageHealth(float amount);
  // Alive again (the health stays as it is).
  void Revive();

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Death();
  void EndPowerUp();

  engine::Ref<engine::Animator> _animator;
  engine::Ref<PowerUpManager> _powerUpManager;
  engine::Ref<PlayerController> _movementController;
  float _currentHealth = 0;
};

}  // namespace game
