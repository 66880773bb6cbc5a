// EnemyMovementController: a guard's idle life (stand, spin, or wander from
// tile to tile, reserving each with the level) until it takes a combat
// target: then it raises the level's alarm once, shows its alert, stands
// kAlertPause seconds and runs.
#pragma once

#include <cstdint>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/npc/AIMovementController.hpp"

namespace game {

class Tile;

class EnemyMovementController : public AIMovementController {
 public:
  enum class EnemyMovementType : std::int32_t { Static = 0, Rotate = 1, Wander = 2 };
  // How long an alerted guard stands before it runs.
  static constexpr float kAlertPause = 0.75f;
  // A guard shows its alert, where it stands.
  static inline engine::Event<engine::Vec3> GuardAlerted;
  // A wandering guard waits once nearer than this to its tile.
  static constexpr float kArrivalDistance = 1.0f;

  EnemyMovementType _enemyMovementType = EnemyMovementType::Static;  // designer
  float _rotateSpeed = 0;                                            // designer, degrees/s
  float _wanderWaitingTime = 0;                                      // designer

  void SetMovementTarget(engine::GameObject* _targetCandidate) override;
  void SetWanderTarget(engine::GameObject* _targetCandidate);
  void PlayerDetected();

  bool isAlerted() const { return _isAlerted; }
  Tile* nextWanderTile() const { return _nextWanderTile.get(); }
  float rotateSpeed() const { return _rotateSpeed; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Wander();
  void ShowIdle(bool shown);

  engine::Ref<Tile> _nextWanderTile;
  float _distanceToNextWanderPos = 0;
  float _wanderWaitingTimer = 0;
  bool _isAlerted = false;
};

}  // namespace game
