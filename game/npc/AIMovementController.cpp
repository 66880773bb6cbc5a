/*
 * Steers an NPC from its sensor's readings. Setup copies the configuration and keeps the
 * navigation agent disabled; the game start enables it, and until then Update does nothing. From
 * then on each frame picks one behaviour, which turns the body and ends in Go or Stop, except for
 * the standing types that only turn. The ground check follows and reports to the animator.
 */
#include "game/npc/AIMovementController.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Physics.hpp"
#include "game/npc/AICombatController.hpp"
#include "game/npc/SensorManager.hpp"
#include "game/session/GameManager.hpp"

namespace game {

namespace {

// Normalised linear interpolation of orientations, `t` clamped to 0..1.
engine::Quat Nlerp(engine::Quat a, engine::Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // A quaternion and its negative are the same orientation; flipping takes the shorter way round.
  // It also keeps the blend of two unit quaternions away from zero length, so it can be
  // normalised.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1 - t) + b * t);
}

const NPCConfigurations& NoConfigurations() {
  // Static, because callers get a reference that must outlive the call.
  static const NPCConfigurations none;
  return none;
}

}  // namespace

void AIMovementController::Awake() {
  Setup();
}

void AIMovementController::Setup() {
  _navmeshAgent = GetComponent<engine::NavMeshAgent>();
  _sensorManager = GetComponent<SensorManager>();
  _animator = GetComponent<engine::Animator>();
  _combatController = GetComponent<AICombatController>();
  const NPCConfigurations& c = GetNPCConfigurations();
  _moveSpeed = c.walkSpeed;
  _turnSpeed = c.turnSpeed;
  _evadeDistance = c.evadeDistance;
  _followDistance = c.followDistance;
  _movementType = c.movementType;
  if (engine::NavMeshAgent* agent = _navmeshAgent.get()) {
    // Turn sets the rotation, so the agent must not write it too.
    agent->updateRotation = false;
    agent->speed = _moveSpeed;
    agent->SetEnabled(false);
  }
  // Without a session nothing enables the agent, and the NPC stays still.
  if (GameManager* session = GameManager::Singleton.get()) {
    _gameStart = session->OnGameStart.Subscribe([this] { StartNavigation(); });
    // One placed during play moves from its first frame.
    if (session->isPlaying) StartNavigation();
  }
}

void AIMovementController::StartNavigation() {
  if (engine::NavMeshAgent* agent = _navmeshAgent.get()) agent->SetEnabled(true);
}

const NPCConfigurations& AIMovementController::GetNPCConfigurations() const {
  return _npcConfigurations ? *_npcConfigurations : NoConfigurations();
}

void AIMovementController::SetMovementTarget(engine::GameObject* _targetCandidate) {
  _currentMovementTarget = _targetCandidate;
}

// An NPC without a combat controller counts as alive.
bool AIMovementController::IsDead() const {
  const AICombatController* combat = _combatController.get();
  return combat && combat->isDead;
}

void AIMovementController::SetAnimatorTrigger(const char* name) {
  if (engine::Animator* a = _animator.get()) a->SetTrigger(name);
}

void AIMovementController::SetAnimatorFloat(const char* name, float value) {
  if (engine::Animator* a = _animator.get()) a->SetFloat(name, value);
}

void AIMovementController::Update() {
  const engine::NavMeshAgent* agent = _navmeshAgent.get();
  if (!agent || !agent->enabled()) return;
  MovementManager();
  CheckForGround();
}

void AIMovementController::MovementManager() {
  // The animator gets the value the previous frame ended with, since isMoving is worked out anew
  // below and may be overwritten by Go or Stop.
  if (engine::Animator* a = _animator.get()) a->SetBool("IsMoving", isMoving);
  isMoving = glm::length(_navmeshAgent->velocity()) > 0;
  // This test also protects the behaviours below, which use the sensor without checking it. The
  // agent was checked in Update.
  if (!canMove || !_currentMovementTarget || IsDead() || !_sensorManager ||
      !_sensorManager->CurrentTarget()) {
    Stop();
    return;
  }
  switch (_movementType) {
    case MovementType::Static:
    case MovementType::Watch:
      AlignWithTargetDirection(1);
      break;
    case MovementType::MaintainDistance:
      MaintainDistance();
      break;
    case MovementType::Flee:
      EvadeTarget();
      break;
    case MovementType::Follow:
      FollowTarget();
      break;
  }
}

// Without a flee marker the answer is the NPC's own position, so fleeing leads nowhere.
engine::Vec3 AIMovementController::FleePoint() const {
  const engine::GameObject* flee = _fleeDirection.get();
  return flee ? flee->transform().position() : transform().position();
}

void AIMovementController::FollowTarget() {
  AlignWithTargetDirection(1);
  if (_sensorManager->CurrentDistanceToTarget() > _followDistance)
    Go(_sensorManager->CurrentTargetPosition());
  else
    Stop();
}

// Faces away from the target but runs to the fixed flee point, not straight away from the pursuer.
void AIMovementController::EvadeTarget() {
  AlignWithTargetDirection(-1);
  if (_sensorManager->CurrentDistanceToTarget() < _evadeDistance)
    Go(FleePoint());
  else
    Stop();
}

// Holds a band between two distances while facing the target. With an evade distance of 3 and a
// follow distance of 8, it retreats at 2, stands at 5 and approaches at 10. The evade test comes
// first and wins if the settings overlap.
void AIMovementController::MaintainDistance() {
  AlignWithTargetDirection(1);
  const float distance = _sensorManager->CurrentDistanceToTarget();
  if (distance < _evadeDistance)
    Go(FleePoint());
  else if (distance > _followDistance)
    Go(_sensorManager->CurrentTargetPosition());
  else
    Stop();
}

void AIMovementController::Go(engine::Vec3 where) {
  // Stop leaves this flag set, so it must be cleared before the agent can walk again.
  _navmeshAgent->isStopped = false;
  isMoving = true;
  _navmeshAgent->SetDestination(where);
}

void AIMovementController::Stop() {
  if (engine::NavMeshAgent* agent = _navmeshAgent.get()) agent->isStopped = true;
  isMoving = false;
}

void AIMovementController::Turn(float frontOrBack, float factor) {
  const SensorManager* sensor = _sensorManager.get();
  if (!sensor || !sensor->CurrentTarget()) return;
  const engine::Vec3 direction = sensor->CurrentDirectionToTarget();
  // On top of the target there is no direction to look along, so the current rotation stays.
  if (direction == engine::vec3::zero) return;
  const engine::Quat desired = engine::LookRotation(frontOrBack * direction, engine::vec3::up);
  transform().SetRotation(Nlerp(transform().rotation(), desired, factor));
}

void AIMovementController::AlignWithTargetDirection(float frontOrBack) {
  // The step is a share of the remaining angle, so the turn slows as it closes in: speed 5 at 0.02
  // s covers about a tenth per frame.
  Turn(frontOrBack, _turnSpeed * engine::Time::deltaTime());
}

void AIMovementController::TurnToTargetDirection(float frontOrBack) {
  // At 0.004 s this is a factor of 0.4; anything above 1 is clamped in Nlerp.
  Turn(frontOrBack, engine::Time::deltaTime() * 100.0f);
}

void AIMovementController::CheckForGround() {
  const engine::Vec3 origin = transform().position();
  // Down is the body's own, so the rays tilt with it.
  const engine::Vec3 down = -transform().up();
  _isGrounded =
      engine::Physics::Raycast(scene(), origin, down, _groundLevel, _groundLayer).has_value();
  _isAboveGround =
      engine::Physics::Raycast(scene(), origin, down, _aboveGroundLevel, _groundLayer).has_value();
  // Must follow both raycasts, as the result combines their two flags.
  if (engine::Animator* a = _animator.get()) a->SetBool("IsGrounded", IsReasonablyGrounded());
}

void AIMovementController::ShowOnceExpression() {
  if (engine::GameObject* idle = _idleExpression.get()) {
    // Hidden at once, because the destruction comes only later.
    idle->SetActive(false);
    scene().Destroy(*idle, kExpressionLife);
  }
  if (engine::GameObject* once = _onceExpression.get()) {
    once->SetActive(true);
    // Detached from its parent so that the marker does not move or vanish with the body.
    once->transform().SetParent(nullptr, true);
    scene().Destroy(*once, kExpressionLife);
  }
}

}  // namespace game
