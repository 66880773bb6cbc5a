/*
 * Runs each frame as a fixed chain: speed, stick, ground, move, turn, decay of the push.
 * UpdateSpeed comes first because Move and Turn obey the `canMove` it decides, and UpdateGround
 * precedes Move, which pulls downward only off the ground. The push decays last, so Move uses it
 * before it shrinks. Detection and power-ups scale `_baseSpeed` from outside the chain, and the
 * running speed follows in later frames.
 */
#include "game/player/PlayerController.hpp"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/session/GameManager.hpp"
#include "game/ui/UiManager.hpp"

namespace game {

namespace {

constexpr float kBodyPause = 1.0f;  // seconds without a body after a detection
// How far past zero a decaying push aims. Once that small it swings between the two signs, so do
// not test it for exactly 0.
constexpr float kPushRest = 0.0001f;

// Normalised linear interpolation, along the shorter way.
engine::Quat Nlerp(engine::Quat a, engine::Quat b, float t) {
  t = engine::Clamp01(t);
  // A quaternion and its negative are the same rotation; a negative dot product means the blend
  // would go the long way round.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1 - t) + b * t);
}

}  // namespace

void PlayerController::Awake() {
  _combatController = GetComponent<PlayerCombat>();
  _powerUpManager = GetComponent<PowerUpManager>();
  _controller = GetComponent<engine::CharacterController>();
  _anim = GetComponent<engine::Animator>();
  if (UiManager* ui = UiManager::uiManagerSingleton.get()) _joystick = ui->currentJoystick;
  _gameManager = GameManager::Singleton;
}

void PlayerController::Update() {
  const float dt = engine::Time::deltaTime();
  if (engine::Animator* anim = _anim.get()) anim->SetBool("IsMoving", isMoving);
  UpdateSpeed(dt);
  engine::OnScreenJoystick* stick = _joystick.get();
  _x = stick ? stick->Horizontal() * kStickScale : 0;
  _z = stick ? stick->Vertical() * kStickScale : 0;
  UpdateGround();
  Move(dt);
  Turn(dt);
  DecayPush(dt);
}

void PlayerController::UpdateSpeed(float dt) {
  const PlayerCombat* combat = _combatController.get();
  const GameManager* session = _gameManager.get();
  // Decided anew each frame, so a value given to SetCanMove lasts only until the next Update. A
  // missing combat component counts as alive, a missing session as not playing.
  if ((!combat || !combat->isDead) && session && session->isPlaying) {
    canMove = true;
    // Aiming one above the base reaches it in finite time.
    if (_runSpeed < _baseSpeed) {
      // With a base of 4, a speed of 3 and a `dt` of 0.02, this goes a tenth of the way to 5 and
      // gives 3.2.
      _runSpeed = engine::Lerp(_runSpeed, _baseSpeed + 1, 5 * dt);
    } else if (_runSpeed > _baseSpeed) {
      // Trims the overshoot, and also drops the speed at once when the base speed falls, as at the
      // end of a speed power-up.
      _runSpeed = _baseSpeed;
    }
    return;
  }
  canMove = false;
  if (_runSpeed > 0) {
    _runSpeed = engine::Lerp(_runSpeed, -1, 5 * dt);
  } else if (_runSpeed < 0) {
    _runSpeed = 0;
  }
}

void PlayerController::UpdateGround() {
  engine::Transform& t = transform();
  const bool hit =
      engine::Physics::Raycast(scene(), t.position(), -t.up(), _groundLevel, _groundLayer)
          .has_value();
  // Cleared on the landing frame only: doing it on every grounded frame would cancel a Jump before
  // Move could use its upward speed.
  if (hit && !isGrounded) _move.y = 0;  // landed
  isGrounded = hit;
  if (engine::ParticleSystem* fx = _runFX.get()) {
    if (isGrounded && !fx->isEmitting()) fx->Play();
    if (!isGrounded && fx->isEmitting()) fx->Stop();
  }
}

void PlayerController::Move(float dt) {
  if (canMove) {
    // Only an axis at exactly 0 counts as straight. At a running speed of 4, a straight run uses 4
    // and input on both axes uses 4 x 0.6 = 2.4.
    const float r = _runSpeed * (_x == 0 || _z == 0 ? 1.0f : kDiagonalFactor);
    _move.x = _x * r + _addedForce.x;
    _move.z = _z * r + _addedForce.z;
  } else {
    _x = _z = 0;
    // This clears the vertical speed too, so a barred player in the air starts its fall from 0
    // each frame: at a `dt` of 0.02 that gives -1.2 units per second.
    _move = engine::Vec3(0);
  }
  if (!isGrounded) _move.y = engine::Lerp(_move.y, kTerminalFallSpeed, 2 * dt);
  if (engine::CharacterController* body = _controller.get()) body->Move(_move * dt);
  isMoving = canMove && (_x != 0 || _z != 0);
}

void PlayerController::Turn(float dt) {
  _nextPos = engine::Vec3(_x, 0, _z);
  // A zero vector has no direction to look along, so without input the body keeps its facing.
  if (!canMove || (_x == 0 && _z == 0)) return;
  engine::Transform& t = transform();
  t.SetRotation(
      Nlerp(t.rotation(), engine::LookRotation(_nextPos, engine::vec3::up), _turnSpeed * dt));
}

void PlayerController::DecayPush(float dt) {
  // The target lies just past zero, so each component crosses it in finite time.
  for (int i = 0; i < 3; ++i) {
    float& c = _addedForce[i];
    if (c < 0) {
      c = engine::Lerp(c, kPushRest, 5 * dt);
    } else if (c > 0) {
      c = engine::Lerp(c, -kPushRest, 5 * dt);
    }
  }
}

void PlayerController::PauseBody() {
  engine::CharacterController* body = _controller.get();
  if (!body) return;
  body->SetEnabled(false);
  // The body is looked up again when the time is up, since it may be gone by then.
  Invoke(kBodyPause, [this] {
    if (engine::CharacterController* b = _controller.get()) b->SetEnabled(true);
  });
}

void PlayerController::PlayerDetected() {
  if (engine::Animator* anim = _anim.get()) {
    anim->SetTrigger("Alert");
    anim->SetFloat("Speed", 1);
  }
  isAlerted = true;
  if (PowerUpManager* powerUps = _powerUpManager.get()) {
    const PowerUp* current = powerUps->_currentPowerUp;
    if (current && current->powerUpName == "Shapeshifter") powerUps->DeactivatePowerUp();
  }
  PauseBody();
  _baseSpeed *= _alertSpeedMultiplier;
}

void PlayerController::BossDetected() {
  if (engine::Animator* anim = _anim.get()) anim->SetTrigger("Alert");
  if (PowerUpManager* powerUps = _powerUpManager.get(); powerUps && powerUps->_currentPowerUp)
    powerUps->DeactivatePowerUp();
  PauseBody();
}

void PlayerController::ApplyPowerUp(float _animationType, float _speedChange) {
  if (engine::Animator* anim = _anim.get()) {
    anim->SetBool("IsPoweredUp", true);
    anim->SetFloat("PowerUpType", _animationType);
  }
  _baseSpeed *= _speedChange;
}

void PlayerController::RemovePowerUp(float _speedChange) {
  if (engine::Animator* anim = _anim.get()) {
    anim->SetBool("IsPoweredUp", false);
    anim->SetFloat("PowerUpType", 0);
  }
  // Division takes out just this factor and keeps an alert gained meanwhile: 4 x 1.5 x 1.2 / 1.5 =
  // 4.8. It needs the same non-zero factor that ApplyPowerUp got.
  _baseSpeed /= _speedChange;
}

void PlayerController::ApplyForce(engine::Vec3 p_dir) {
  _addedForce = p_dir;
  // Move adds only the push's x and z, so the vertical part has to enter the speed here.
  _move.y = p_dir.y;
}

void PlayerController::Jump() {
  _addedForce = transform().up() * _jumpForce;
  _move.y = _addedForce.y;
  if (engine::Animator* anim = _anim.get()) anim->SetTrigger("Jump");
}

}  // namespace game
