// NavMeshAgent: moves its object over the scene's navigation mesh, in the
// scene's crowd (see NavWorld). Enabled, it joins the crowd where its object
// stands; every frame the crowd moves it and this writes the object's
// position (kept on the mesh) and, with updateRotation, its facing. Moving
// the object from elsewhere moves the agent there; moved off the mesh (a
// leap through the air) it leaves the crowd until it is back near the mesh,
// or drops to the nearest mesh point within 1.5 units once its object comes
// to rest. Disabled, it leaves the crowd and its path is dropped. Fields take
// effect at the next crowd update.
#pragma once

#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

class NavWorld;

enum class NavAvoidance : std::uint8_t { None, Low, Medium, Good, High };

class NavMeshAgent final : public Component {
 public:
  float speed = 3.5f;             // top speed, units per second
  float acceleration = 8.0f;      // units per second squared
  float angularSpeed = 120.0f;    // turning rate with updateRotation, degrees per second
  float stoppingDistance = 0.0f;  // the agent stops this near its destination, units
  float radius = 0.5f;            // for avoidance between agents, units
  float height = 2.0f;            // units
  bool isStopped = false;         // true: brakes and stands, keeping its destination
  bool updateRotation = true;     // turn the object to face where it walks
  NavAvoidance avoidance = NavAvoidance::Medium;

  // Plans a path to the point of the mesh nearest `target` and walks it; an
  // unreachable target leads to the nearest reachable point. False (no
  // error line) while the agent is not on a mesh or nothing walkable lies
  // near `target`.
  bool SetDestination(Vec3 target);
  // Forgets the destination; the agent brakes to a stop.
  void ResetPath();
  // Moves the agent and its object to the point of the mesh nearest
  // `position`, dropping its path. False when no mesh is near.
  bool Warp(Vec3 position);

  // The agent stands on a mesh in the crowd.
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // A destination is set and not reached yet.
  bool hasPath() const { return hasDestination_ && !arrived_; }
  // The path to the destination is still being planned.
  bool pathPending() const;
  // The destination (on the mesh) as last set.
  Vec3 destination() const { return destination_; }
  // Current velocity, units per second; zero off the mesh.
  Vec3 velocity() const;
  // Distance left along the path to its end; 0 without a path.
  float remainingDistance() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavWorld;

  NavWorld* world_ = nullptr;
  int crowdIndex_ = -1;
  bool placementFailed_ = false;  // the "no mesh" error was logged
  bool stranded_ = false;         // off the mesh at rest, the wider search found nothing
  bool hasDestination_ = false;
  bool arrived_ = false;
  bool stoppedApplied_ = false;
  bool finalApproach_ = false;  // near the end: straight in, no avoidance
  bool viaWaypoint_ = false;    // walking to a point along a long path
  float brakeSpeed_ = -1;       // speed cap while braking for the end; -1: none
  Vec3 destination_{0, 0, 0};
  std::uint64_t writtenVersion_ = 0;  // transform version after our last write
  // Parameters as last given to the crowd.
  float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
  NavAvoidance appliedAvoidance_ = NavAvoidance::None;
  bool appliedFinalApproach_ = false;
  float appliedBrakeSpeed_ = -1;
};

}  // namespace engine
