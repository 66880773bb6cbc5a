/*
 * Drives the boss as a cycle of spinning, waiting and striking. A strike sets isAttacking and
 * fires an animation trigger; events in the animation then switch the damage volumes on and
 * finally call AttackEnd, which here is the one place that clears the flag. Strike animations
 * therefore need that event, or Update stays idle.
 */
#include "game/npc/BossController.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/level/LevelController.hpp"
#include "game/level/LevelViews.hpp"

namespace game {

namespace {

constexpr float kSmashChance = 0.5f;     // of a timed strike being a smash
constexpr float kReverseChance = 0.75f;  // of a strike reversing the spin
constexpr float kShortestPause = 1;      // seconds between timed strikes, at least

}  // namespace

void BossController::Start() {
  attackTimer = _attackRate;
  _levelController = LevelController::levelSingleton;
  if (LevelEnd* end = LevelEnd::levelEndSingleton.get())
    _gameEnd = end->GameEndEvent().Subscribe([this] { _levelOver = true; });
  if (engine::Animator* a = _animator.get()) {
    _attackStartEvent = a->RegisterEvent("AttackStart", [this] { AttackStart(); });
    _smashDownEvent = a->RegisterEvent("SmashDown", [this] { SmashDown(); });
    _attackEndEvent = a->RegisterEvent("AttackEnd", [this] { AttackEnd(); });
  }
}

void BossController::Update() {
  if (!isActivated || isAttacking || _levelOver) return;
  transform().Rotate({0, _rotateSpeed * engine::Time::deltaTime(), 0});
  // The timer runs only between strikes, and the strike comes on the frame after it reaches zero.
  if (attackTimer > 0) {
    attackTimer -= engine::Time::deltaTime();
    return;
  }
  Engage(engine::Random::Value() <= kSmashChance);
}

void BossController::Activate() {
  if (engine::ParticleSystem* fx = expression.get()) fx->Play();
  BossAwake.Invoke(transform().position());
  isActivated = true;
  Smash();
  // Engage also draws a new timer, replacing the value set in Start.
  Engage(false);
}

void BossController::Engage(bool melee) {
  if (melee)
    Smash();
  else
    Attack();
  // The pause is drawn now but counts down only after AttackEnd: a rate of 4 gives 1 to 4 seconds.
  attackTimer = engine::Random::Range(kShortestPause, _attackRate);
  if (engine::Random::Value() <= kReverseChance) {
    // The sign is the direction: 90 becomes -90, and RotateDir follows as -1.
    _rotateSpeed = -_rotateSpeed;
    if (engine::Animator* a = _animator.get())
      a->SetFloat("RotateDir", _rotateSpeed >= 0 ? 1.0f : -1.0f);
  }
}

void BossController::Attack() {
  isAttacking = true;
  if (engine::Animator* a = _animator.get()) a->SetTrigger("Attack");
}

void BossController::Smash() {
  isAttacking = true;
  if (engine::Animator* a = _animator.get()) a->SetTrigger("Smash");
}

void BossController::SetLive(engine::GameObject* volume, bool live) {
  if (volume) volume->SetActive(live);
}

void BossController::AttackStart() {
  isAttacking = true;
  SetLive(attackCollider.get(), true);
  if (engine::ParticleSystem* fx = attackFX.get()) fx->Play();
  BossStrike.Invoke(transform().position());
  OnBossAttack();
}

void BossController::SmashDown() {
  SetLive(smashCollider.get(), true);
  if (engine::ParticleSystem* fx = smashFX.get()) fx->Play();
  BossSmash.Invoke(transform().position());
  OnBossAttack();
}

void BossController::AttackEnd() {
  // Both volumes go off whichever strike ran, since either animation may end here.
  SetLive(smashCollider.get(), false);
  SetLive(attackCollider.get(), false);
  if (engine::ParticleSystem* fx = attackFX.get()) fx->Stop();
  isAttacking = false;
}

void BossController::OnBossAttack() {
  // After the level's end a running strike still finishes, but the camera is left alone.
  if (_levelOver) return;
  LevelController* level = _levelController.get();
  if (CameraRig* rig = level ? level->cameraController.get() : nullptr) rig->OnBossAttack();
}

}  // namespace game
