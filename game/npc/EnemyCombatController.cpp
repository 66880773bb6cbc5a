/*
 * Runs a guard's leap attack from decision to recovery, and its death. Attack picks the landing
 * spot and stops movement; the animator's events then drive Jump, which takes off and arms the
 * slam, and AttackEnd, which renews the slam and starts two timers, one to switch it off and one
 * to recover. _nextJumpPosition carries the spot from Attack to Jump, so Attack has to come first.
 */
#include "game/npc/EnemyCombatController.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/nav/NavWorld.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/npc/AIMovementController.hpp"
#include "game/npc/SensorManager.hpp"
#include "game/session/GameManager.hpp"

namespace game {

void EnemyCombatController::Start() {
  if (GameManager* session = GameManager::Singleton.get())
    _gameEnd = session->GameEnd.Subscribe([this] { OnGameEnd(); });
  if (engine::Animator* a = _animator.get()) {
    _jumpEvent = a->RegisterEvent("Jump", [this] { Jump(); });
    _attackStartEvent = a->RegisterEvent("AttackStart", [this] { AttackStart(); });
    _attackEndEvent = a->RegisterEvent("AttackEnd", [this] { AttackEnd(); });
  }
}

void EnemyCombatController::ShowIndicator(bool shown) {
  if (engine::GameObject* los = _losIndicator.get()) los->SetActive(shown);
}

void EnemyCombatController::SetSmash(bool live) {
  if (engine::GameObject* smash = _smashCollider.get()) smash->SetActive(live);
}

void EnemyCombatController::Attack() {
  _isAttacking = true;
  if (engine::Animator* a = _animator.get()) a->SetTrigger("Attack");
  if (AIMovementController* move = _movementController.get()) move->canMove = false;
  ShowIndicator(false);
  // The target's position is read once, here, so a target that moves on during the wind-up can
  // dodge the leap. Without a sensor the guard leaps where it stands.
  const engine::Vec3 target =
      _sensorManager ? _sensorManager->CurrentTargetPosition() : transform().position();
  const engine::Vec3 spot = LandingSpot(target);
  // The height comes from the guard, not from the mesh: a guard at y = 1 gets a spot at y = 0.75,
  // whatever the height of the sampled point.
  _nextJumpPosition = {spot.x, transform().position().y - kLeapDrop, spot.z};
}

engine::Vec3 EnemyCombatController::LandingSpot(engine::Vec3 target) const {
  const engine::NavWorld* nav = scene().FindSystem<engine::NavWorld>();
  engine::Vec3 onMesh;
  return nav && nav->SamplePosition(target, kLandingReach, &onMesh) ? onMesh : target;
}

void EnemyCombatController::Jump() {
  // The clip can still fire its event after the guard has died.
  if (isDead) return;
  if (AIMovementController* move = _movementController.get()) move->TurnToTargetDirection(1);
  engine::Transform* parent = transform().parent();
  // The tween works in the parent's space while the spot is in world space. The w of 1 makes the
  // matrix apply the parent's translation too; without a parent the two spaces are the same.
  const engine::Vec3 local =
      parent ? engine::Vec3(parent->worldToLocalMatrix() * engine::Vec4(_nextJumpPosition, 1))
             : _nextJumpPosition;
  engine::Tweens::DoLocalJump(transform(), local, kLeapHeight, 1, kLeapSeconds)
      .SetEase(engine::Ease::OutSine);
  EnemyLeap.Invoke(transform().position());
  // The effect is placed at the landing spot already at take-off, so its kSlamFXLife also counts
  // from take-off.
  if (_slamFX) {
    engine::GameObject& fx =
        scene().Instantiate(*_slamFX, _nextJumpPosition, engine::QuatIdentity());
    scene().Destroy(fx, kSlamFXLife);
  }
  SetSmash(true);
}

void EnemyCombatController::AttackEnd() {
  Invoke(_waitingTimeAfterSlam, [this] { RecoverFromAttack(); });
  // The old spot is used up; a Jump without a new Attack would aim at where the guard stands now.
  _nextJumpPosition = transform().position();
  // Off and on again, so whatever already stands inside meets the slam anew.
  SetSmash(false);
  SetSmash(true);
  Invoke(kSlamLinger, [this] { SetSmash(false); });
  EnemyAttack.Invoke();
}

void EnemyCombatController::RecoverFromAttack() {
  if (isDead) return;  // a body neither moves nor shows its sight again
  if (AIMovementController* move = _movementController.get()) move->canMove = true;
  _isAttacking = false;
  ShowIndicator(true);
}

void EnemyCombatController::OnTriggerEnter(engine::Collider& other) {
  if (isDead || !other.gameObject().CompareTag("PlayerDamage")) return;
  Damage(kDeadlyDamage, nullptr);
  ShowIndicator(false);
  SetSmash(false);  // a guard killed mid-leap leaves no live slam behind
  EnemyDeath.Invoke();
}

void EnemyCombatController::OnGameEnd() {
  if (isDead) return;
  // Unlike a kill by a "PlayerDamage" volume, this death does not raise EnemyDeath, so its
  // listeners do not count it.
  Damage(kDeadlyDamage, nullptr);
  ShowIndicator(false);
  SetSmash(false);
}

}  // namespace game
