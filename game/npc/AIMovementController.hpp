// AIMovementController: moves a guard or hostage over the navigation mesh
// by one of five behaviours, steering by its sensor's current target; turns
// it towards (or away from) that target and checks the ground under it.
// The navigation agent stays off until the session's game start.
#pragma once

#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/npc/NPCConfigurations.hpp"

namespace engine {
class Animator;
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace game {

class AICombatController;
class SensorManager;

class AIMovementController : public engine::Component {
 public:
  // Markers are destroyed this long after the alert or the rescue.
  static constexpr float kExpressionLife = 3.0f;

  engine::Ref<SensorManager> _sensorManager;
  engine::Ref<AICombatController> _combatController;
  engine::Ref<engine::NavMeshAgent> _navmeshAgent;
  engine::Ref<engine::Animator> _animator;
  const NPCConfigurations* _npcConfigurations = nullptr;  // designer, shared
  float _groundLevel = 1.1f;                              // designer
  float _aboveGroundLevel = 0;                            // designer
  engine::Ref<engine::GameObject> _fleeDirection;         // designer
  std::uint32_t _groundLayer = 0;                         // designer
  engine::Ref<engine::GameObject> _idleExpression;        // designer
  engine::Ref<engine::GameObject> _onceExpression;        // designer

  bool canMove = true;
  bool isMoving = false;

  virtual void SetMovementTarget(engine::GameObject* _targetCandidate);
  engine::GameObject* CurrentMovementTarget() const { return _currentMovementTarget.get(); }
  const NPCConfigurations& GetNPCConfigurations() const;
  bool IsReasonablyGrounded() const { return _isGrounded || _isAboveGround; }
  // One smooth turning step towards (+1) or away from (-1) the target.
  void AlignWithTargetDirection(float frontOrBack);
  // The same, fast: a full turn in one step at 0.01 s and longer frames.
  void TurnToTargetDirection(float frontOrBack);
  float moveSpeed() const { return _moveSpeed; }

 protected:
  void Awake() override;
  void Update() override;
  bool IsDead() const;
  void SetAnimatorTrigger(const char* name);
  void SetAnimatorFloat(const char* name, float value);
  // Hides the idle marker and shows the one-time marker, free of the body;
  // both are destroyed after kExpressionLife.
  void ShowOnceExpression();

  MovementType _movementType = MovementType::Static;
  engine::Ref<engine::GameObject> _currentMovementTarget;
  float _moveSpeed = 0;
  float _turnSpeed = 0;
  float _evadeDistance = 0;
  float _followDistance = 0;
  bool _isGrounded = false;
  bool _isAboveGround = false;

 private:
  void Setup();
  void StartNavigation();
  void MovementManager();
  void MaintainDistance();
  void EvadeTarget();
  void FollowTarget();
  void Go(engine::Vec3 where);
  void Stop();
  void CheckForGround();
  void Turn(float frontOrBack, float factor);
  engine::Vec3 FleePoint() const;

  engine::Subscription _gameStart;
};

}  // namespace game
