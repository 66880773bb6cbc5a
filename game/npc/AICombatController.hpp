// AICombatController: an NPC's combat side. It looks for a target through
// its sensor (always-aggressive NPCs, every frame until they have one),
// takes it (which also gives it to the movement part), runs the attack
// timer within the engage distance, keeps health and handles death.
#pragma once

#include <cstdint>

#include "engine/core/Ref.hpp"
#include "game/level/CombatInterface.hpp"
#include "game/npc/NPCConfigurations.hpp"

namespace engine {
class Animator;
class GameObject;
struct Prefab;
}  // namespace engine

namespace game {

class AIMovementController;
class SensorManager;

class AICombatController : public CombatInterface {
 public:
  // The first attack waits this long after creation.
  static constexpr float kFirstAttackDelay = 2.0f;
  static constexpr float kBodyLife = 2.0f;  // the body lies this long
  static constexpr float kDeathFXLife = 5.0f;

  engine::Ref<AIMovementController> _movementController;
  engine::Ref<SensorManager> _sensorManager;
  engine::Ref<engine::Animator> _animator;
  std::uint32_t _targetableLayers = 0;      // designer
  const engine::Prefab* deathFX = nullptr;  // designer

  bool isAggro = false;
  bool canAttack = true;
  bool isDead = false;

  AggressionType GetAggressionType() const { return _aggressionType; }
  engine::Animator* GetAnimator() const { return _animator.get(); }
  void SetAggression(bool state) { isAggro = state; }
  void Revive();

  bool IsDead() override { return isDead; }
  bool IsAggro() override { return isAggro; }
  engine::GameObject& GetTransform() override;
  void Damage(std::int32_t amount, CombatInterface* source) override;
  void Heal(std::int32_t amount) override;
  std::int32_t GetAttackValue() override { return _attack; }

  virtual void Attack() {}
  virtual void Jump() {}
  virtual void AttackStart() {}
  virtual void AttackEnd() {}
  void ProjectileFired() {}

  CombatInterface* currentCombatTarget() const { return _currentCombatTarget.get(); }
  float currentHealth() const { return _currentHealth; }
  float attackTimer() const { return _attackTimer; }
  bool isAttacking() const { return _isAttacking; }

 protected:
  void Awake() override;
  void Update() override;

  bool _isAttacking = false;

 private:
  void Setup();
  void TargetManager();
  void CombatManager();
  void SetCombatTarget(CombatInterface& _targetCandidate);
  void Engage();
  void Death();
  void ManageHealth(float amount);

  AggressionType _aggressionType = AggressionType::NeverAggressive;
  engine::Ref<CombatInterface> _currentCombatTarget;
  std::int32_t _maxHealth = 0;
  float _currentHealth = 0;
  float _aggroRange = 0;
  float _engageDistance = 0;
  float _attackSpeed = 0;
  std::int32_t _attack = 0;
  float _attackTimer = kFirstAttackDelay;
};

}  // namespace game
