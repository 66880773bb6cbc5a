/*
 * Moves a guard through its idle behaviour and switches it to the chase. Start varies the guards,
 * and LateUpdate spins them or steps Wander, which alternates between walking to a reserved tile
 * and waiting there. SetMovementTarget ends the wandering: its first call on a living, unalerted
 * guard raises the alarm and runs PlayerDetected, which sets _isAlerted.
 */
#include "game/npc/EnemyMovementController.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/level/LevelRules.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/SensorManager.hpp"

namespace game {

void EnemyMovementController::Start() {
  // Turns by a multiple of 60 degrees; a draw of 2 gives 120.
  if (_enemyMovementType == EnemyMovementType::Static)
    transform().Rotate(engine::vec3::up, 60.0f * float(engine::Random::Range(0, 6)));
  if (_enemyMovementType == EnemyMovementType::Rotate && engine::Random::Value() >= 0.5f)
    _rotateSpeed = -_rotateSpeed;
  // A random head start shortens only the first wait, so guards with equal settings fall out of
  // step. With a waiting time of 3 and a start of 2, the first wait lasts 1 second.
  _wanderWaitingTimer = engine::Random::Range(0.0f, _wanderWaitingTime);
}

void EnemyMovementController::LateUpdate() {
  if (_enemyMovementType == EnemyMovementType::Rotate && !IsDead())
    transform().Rotate(engine::vec3::up, _rotateSpeed * engine::Time::deltaTime());
  if (_enemyMovementType == EnemyMovementType::Wander && !_isAlerted) Wander();
}

void EnemyMovementController::Wander() {
  LevelRules* level = LevelRules::current.get();
  if (Tile* tile = _nextWanderTile.get()) {
    _distanceToNextWanderPos = glm::length(transform().position() - tile->transform().position());
    // The timer runs only within kArrivalDistance of the tile, so walking time does not count as
    // waiting.
    if (_distanceToNextWanderPos >= kArrivalDistance) return;
    _wanderWaitingTimer += engine::Time::deltaTime();
    ShowIdle(true);
    if (_wanderWaitingTimer < _wanderWaitingTime) return;
    // The tile goes back to the level before the reference is dropped, otherwise it would stay
    // reserved. The next tile is picked on a later update.
    if (level) level->FreeUnavailableTile(*tile);
    _wanderWaitingTimer = 0;
    _nextWanderTile = nullptr;
    return;
  }
  // An empty pool leaves the guard where it stands until a tile comes free.
  Tile* tile = level ? level->GetRandomAvailableTile() : nullptr;
  if (!tile) return;
  _nextWanderTile = tile;
  SetWanderTarget(&tile->gameObject());
  // While wandering, the agent turns the guard along its path; SetMovementTarget switches this off
  // at the alert.
  if (engine::NavMeshAgent* agent = _navmeshAgent.get()) agent->updateRotation = true;
  ShowIdle(false);
}

void EnemyMovementController::ShowIdle(bool shown) {
  if (engine::GameObject* idle = _idleExpression.get()) idle->SetActive(shown);
}

// Kept apart from SetMovementTarget, because a tile as target must not raise the alarm.
void EnemyMovementController::SetWanderTarget(engine::GameObject* _targetCandidate) {
  _currentMovementTarget = _targetCandidate;
  if (SensorManager* sensor = _sensorManager.get()) sensor->SetTarget(_targetCandidate);
}

void EnemyMovementController::SetMovementTarget(engine::GameObject* _targetCandidate) {
  if (IsDead()) return;
  // The target is renewed on each call, even after the alert; only the alarm below happens once.
  _currentMovementTarget = _targetCandidate;
  if (_isAlerted) return;
  if (LevelRules* level = LevelRules::current.get()) level->PlayerDetected(gameObject());
  PlayerDetected();
  if (engine::NavMeshAgent* agent = _navmeshAgent.get()) agent->updateRotation = false;
}

void EnemyMovementController::PlayerDetected() {
  SetAnimatorTrigger("Alert");
  SetAnimatorFloat("Speed", 1);
  if (auto* rig = GetComponent<CharacterRig>()) rig->SetAlarm(true);  // the fan turns red
  ShowOnceExpression();
  _isAlerted = true;
  GuardAlerted.Invoke(transform().position());
  if (engine::NavMeshAgent* agent = _navmeshAgent.get())
    agent->speed = GetNPCConfigurations().runSpeed;
  // The run speed is already set, but the guard holds still until the timer gives movement back.
  canMove = false;
  Invoke(kAlertPause, [this] { canMove = true; });
}

}  // namespace game
