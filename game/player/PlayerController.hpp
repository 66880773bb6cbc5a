// PlayerController: moves the player character under the on-screen
// joystick. Each frame it eases the running speed towards the base speed
// (or down to 0 once the player is dead or the level is not in play), scales
// the stick input, keeps the body on the ground with one downward ray and a
// pull towards a falling speed of 30, moves the capsule, turns the body
// towards the stick and lets an external push die away. It also holds the
// player's reactions to a guard's detection and to the boss arena, and the
// speed and animation changes of power-ups.
#pragma once

#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/player/PowerUp.hpp"  // kPlayerLayer

namespace engine {
class Animator;
class CharacterController;
class OnScreenJoystick;
class ParticleSystem;
}  // namespace engine

namespace game {

class GameManager;
class PlayerCombat;
class PowerUpManager;

// Stick input is scaled by this; a diagonal runs at kDiagonalFactor of it.
inline constexpr float kStickScale = 1.15f;
inline constexpr float kDiagonalFactor = 0.6f;
inline constexpr float kTerminalFallSpeed = -30.0f;  // units per second

class PlayerController : public engine::Component {
 public:
  // Designer settings.
  float _turnSpeed = 10;                       // turning interpolation factor per second
  float _jumpForce = 5;                        // units per second
  float _baseSpeed = 4;                        // units per second
  float _alertSpeedMultiplier = 1;             // factor on the base speed once detected
  float _groundLevel = 0.2f;                   // ground ray length from the body's origin, units
  std::uint32_t _groundLayer = 0;              // layers that count as ground
  engine::Ref<engine::ParticleSystem> _runFX;  // dust, plays while grounded

  // Run-time state.
  bool isGrounded = false;
  bool canMove = false;
  bool isMoving = false;
  bool isAlerted = false;

  // The alarm's reaction: alerted, "Shapeshifter" ends, the body stops for a
  // second, faster for the rest of the level.
  void PlayerDetected();
  // The boss arena's reaction: any power-up ends, the body stops for a second.
  void BossDetected();
  void ApplyPowerUp(float _animationType, float _speedChange);
  void RemovePowerUp(float _speedChange);
  // Replaces the external push (its vertical part sets the vertical speed).
  void ApplyForce(engine::Vec3 p_dir);
  void Jump();
  // Death and revive: whether the player may move this frame.
  void SetCanMove(bool p_canMove) { canMove = p_canMove; }

  float runSpeed() const { return _runSpeed; }
  float baseSpeed() const { return _baseSpeed; }
  engine::Vec3 velocity() const { return _move; }
  engine::Vec2 input() const { return {_x, _z}; }
  engine::Vec3 addedForce() const { return _addedForce; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void UpdateSpeed(float dt);
  void UpdateGround();
  void Move(float dt);
  void Turn(float dt);
  void DecayPush(float dt);
  // Switches the body off, and on again a second later.
  void PauseBody();

  engine::Ref<PlayerCombat> _combatController;
  engine::Ref<PowerUpManager> _powerUpManager;
  engine::Ref<engine::CharacterController> _controller;
  engine::Ref<engine::Animator> _anim;
  engine::Ref<engine::OnScreenJoystick> _joystick;
  engine::Ref<GameManager> _gameManager;

  engine::Vec3 _move{0, 0, 0};
  float _x = 0, _z = 0;
  float _runSpeed = 0;
  engine::Vec3 _addedForce{0, 0, 0};
  engine::Vec3 _nextPos{0, 0, 0};
};

}  // namespace game
