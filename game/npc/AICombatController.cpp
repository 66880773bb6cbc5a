/*
 * Runs an NPC's fight: each frame it first looks for a target if it has none, then decides whether
 * to attack the one it holds. Settings are copied once from the movement controller's
 * configuration. Damage and healing meet in one health routine, which leads to death at zero. What
 * an attack does is left to the virtual Attack, empty here.
 */
#include "game/npc/AICombatController.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "game/npc/AIMovementController.hpp"
#include "game/npc/SensorManager.hpp"

namespace game {

void AICombatController::Awake() {
  Setup();
}

// The configuration is read through a getter that does not depend on the movement controller's own
// Awake, so the order of the two does not matter. Without a movement controller the settings stay
// at 0.
void AICombatController::Setup() {
  _movementController = GetComponent<AIMovementController>();
  _sensorManager = GetComponent<SensorManager>();
  _animator = GetComponent<engine::Animator>();
  if (const AIMovementController* move = _movementController.get()) {
    const NPCConfigurations& c = move->GetNPCConfigurations();
    _maxHealth = c.maxHealth;
    _attackSpeed = c.attackSpeed;
    _aggroRange = c.aggroRange;
    _engageDistance = c.engageDistance;
    _attack = c.attack;
    _aggressionType = c.aggressionType;
  }
  _currentHealth = float(_maxHealth);
}

// Returns the game object, whose address SetCombatTarget compares to tell targets apart.
engine::GameObject& AICombatController::GetTransform() {
  return gameObject();
}

void AICombatController::Update() {
  TargetManager();
  CombatManager();
}

void AICombatController::TargetManager() {
  if (_aggressionType != AggressionType::AlwaysAggressive || _currentCombatTarget) return;
  SensorManager* sensor = _sensorManager.get();
  if (!sensor) return;
  CombatInterface* found = sensor->ValidateTargetCandidateForCombat(
      sensor->SearchForTargets(_targetableLayers, _aggroRange));
  if (found)
    SetCombatTarget(*found);
  else
    isAggro = false;
}

void AICombatController::SetCombatTarget(CombatInterface& _targetCandidate) {
  _currentCombatTarget = &_targetCandidate;
  engine::GameObject& body = _targetCandidate.GetTransform();
  SensorManager* sensor = _sensorManager.get();
  // Sensor and movement are told only when they hold another body, which spares them a repeated
  // assignment.
  if (sensor && sensor->CurrentTarget() != &body) sensor->SetTarget(&body);
  AIMovementController* move = _movementController.get();
  if (move && move->CurrentMovementTarget() != &body) move->SetMovementTarget(&body);
  isAggro = true;
}

void AICombatController::CombatManager() {
  CombatInterface* target = _currentCombatTarget.get();
  if (!canAttack || !target || target->IsDead()) {
    isAggro = false;
    return;
  }
  // When a held target becomes valid again, one frame goes to raising the flag and engaging starts
  // on the next. SetCombatTarget raises it itself, so a new target costs no such frame.
  if (!isAggro) {
    isAggro = true;
    return;
  }
  if (_sensorManager && _sensorManager->CurrentDistanceToTarget() <= _aggroRange) Engage();
}

// The caller must have checked the sensor, as it is used here without a test.
void AICombatController::Engage() {
  if (_sensorManager->CurrentDistanceToTarget() > _engageDistance) {
    // Out of reach the timer drops to 0, so the NPC strikes on its first frame within reach; the
    // initial delay counts only if the target is close from the start.
    _attackTimer = 0;
    return;
  }
  if (_isAttacking) return;
  _attackTimer -= engine::Time::deltaTime();
  if (_attackTimer > 0) return;
  if (canAttack) {
    Attack();
    // Attack speed is attacks per second: 2 gives a pause of 0.5 s.
    _attackTimer = 1.0f / _attackSpeed;
  }
}

void AICombatController::Damage(std::int32_t amount, CombatInterface* source) {
  ManageHealth(-float(amount));
  if (_aggressionType == AggressionType::AggressiveWhenTriggered && !isAggro && source)
    SetCombatTarget(*source);
}

void AICombatController::Heal(std::int32_t amount) {
  ManageHealth(float(amount));
}

// Keeps health between 0 and the maximum. With a maximum of 100, healing 25 at 90 stops at 100;
// losing 30 at 10 stops at 0 and calls Death.
void AICombatController::ManageHealth(float amount) {
  _currentHealth += amount;
  if (amount < 0) {
    if (_currentHealth <= 0) {
      _currentHealth = 0;
      Death();
    }
  } else if (_currentHealth >= float(_maxHealth)) {
    _currentHealth = float(_maxHealth);
  }
}

void AICombatController::Death() {
  // Further hits on the body reach this point again; the guard keeps effects and destruction from
  // repeating.
  if (isDead) return;
  canAttack = false;
  isDead = true;
  if (AIMovementController* move = _movementController.get()) move->canMove = false;
  if (SensorManager* sensor = _sensorManager.get()) sensor->NoTarget();
  _currentCombatTarget = nullptr;
  isAggro = false;
  if (deathFX) {
    // Templates stand unrotated: their own rotation is the identity.
    engine::GameObject& fx =
        scene().Instantiate(*deathFX, transform().position(), engine::QuatIdentity());
    scene().Destroy(fx, kDeathFXLife);
  }
  if (engine::Animator* a = _animator.get()) a->SetBool("IsDead", true);
  scene().Destroy(gameObject(), kBodyLife);
}

void AICombatController::Revive() {
  canAttack = true;
  isDead = false;
  if (AIMovementController* move = _movementController.get()) move->canMove = true;
  if (engine::Animator* a = _animator.get()) a->SetBool("IsDead", false);
}

}  // namespace game
