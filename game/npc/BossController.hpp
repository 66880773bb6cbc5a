// BossController: the boss at the end of a boss level. Dormant until its
// trigger tile wakes it (Activate); awake, it spins in place and every few
// seconds strikes, an attack strike or a smash, reversing its spin now and
// then. A strike runs from Engage until the animation calls AttackEnd; the
// animation's AttackStart and SmashDown switch on the "Damage" volumes,
// play the effects and shake the camera. It never spins or counts down
// while striking. The boss has no health.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

class LevelController;

class BossController : public engine::Component {
 public:
  // The boss wakes, an attack strike goes live, a smash lands: where it stands.
  static inline engine::Event<engine::Vec3> BossAwake, BossStrike, BossSmash;

  engine::Ref<LevelController> _levelController;   // the level singleton, taken at start
  engine::Ref<engine::Animator> _animator;         // designer
  engine::Ref<engine::GameObject> attackCollider;  // designer: the attack strike's volume
  engine::Ref<engine::GameObject> smashCollider;   // designer: the smash's volume
  engine::Ref<engine::ParticleSystem> attackFX;    // designer: plays while the strike is live
  engine::Ref<engine::ParticleSystem> smashFX;     // designer: plays as the smash lands
  engine::Ref<engine::ParticleSystem> expression;  // designer: plays on waking
  float _rotateSpeed = 0;  // designer: degrees per second; the sign is the direction
  float _attackRate = 1;   // designer: seconds, the longest pause between timed strikes (>= 1)
  bool isAttacking = false;
  bool isActivated = false;
  float attackTimer = 0;  // seconds to the next timed strike

  // Wakes the boss: the expression, then a smash and an attack strike at once.
  void Activate();
  // Starts a strike: a smash when `melee`, else an attack strike.
  void Engage(bool melee);
  // Clip events of the strike animations.
  void AttackStart();
  void SmashDown();
  void AttackEnd();
  // Fire the animation triggers (and mark the strike under way).
  void Attack();
  void Smash();

 protected:
  void Start() override;
  void Update() override;

 private:
  void OnBossAttack();
  static void SetLive(engine::GameObject* volume, bool live);

  engine::Subscription _attackStartEvent, _smashDownEvent, _attackEndEvent, _gameEnd;
  // The level ended: the boss starts no strike and shakes nothing any more.
  bool _levelOver = false;
};

}  // namespace game
