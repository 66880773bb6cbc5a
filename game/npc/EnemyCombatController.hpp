// EnemyCombatController: a guard's attack and deaths. The attack is a leap
// onto the spot the target stood on at the attack decision (taken to the
// navigation mesh, so the guard lands where it can walk on), ending in a
// slam whose "Damage" volume is live from take-off until kSlamLinger after
// the landing. The attack clip calls Jump and AttackEnd. A "PlayerDamage"
// volume kills the guard; so does the end of the level.
#pragma once

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "game/npc/AICombatController.hpp"

namespace game {

class EnemyCombatController : public AICombatController {
 public:
  static inline engine::Event<> EnemyAttack;  // a slam landed
  static inline engine::Event<> EnemyDeath;   // killed by a "PlayerDamage" volume
  // A guard takes off, where it stands.
  static inline engine::Event<engine::Vec3> EnemyLeap;

  static constexpr float kLeapHeight = 1.0f;
  static constexpr float kLeapSeconds = 0.65f;
  static constexpr float kLeapDrop = 0.25f;     // the landing spot lies this far below
  static constexpr float kLandingReach = 1.0f;  // how far the spot is taken to the mesh
  static constexpr float kSlamLinger = 0.1f;    // the volume stays live after landing
  static constexpr float kSlamFXLife = 2.0f;
  static constexpr std::int32_t kDeadlyDamage = 999;

  const engine::Prefab* _slamFX = nullptr;         // designer
  float _waitingTimeAfterSlam = 0;                 // designer
  engine::Ref<engine::GameObject> _losIndicator;   // designer
  engine::Ref<engine::GameObject> _smashCollider;  // designer

  void Attack() override;
  void Jump() override;
  void AttackEnd() override;

  engine::Vec3 nextJumpPosition() const { return _nextJumpPosition; }

 protected:
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // The mesh point nearest `target`, or `target` without one near.
  engine::Vec3 LandingSpot(engine::Vec3 target) const;
  void RecoverFromAttack();
  void OnGameEnd();
  void ShowIndicator(bool shown);
  void SetSmash(bool live);

  engine::Vec3 _nextJumpPosition{0, 0, 0};
  engine::Subscription _gameEnd;
  engine::Subscription _jumpEvent, _attackStartEvent, _attackEndEvent;
};

}  // namespace game
