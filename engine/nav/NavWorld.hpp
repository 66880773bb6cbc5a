// NavWorld: the scene's navigation: the mesh its agents walk on and the one
// crowd (Detour) that moves them. The frame loop's post-update phase updates
// the crowd once per frame and writes the agents' positions back. A new mesh
// (NavMeshSurface::Build) replaces the old one; the agents move over to it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/SceneSystem.hpp"

namespace engine {

class NavMesh;
class NavMeshAgent;

enum class NavPathStatus { Complete, Partial, Invalid };

class NavWorld final : public SceneSystem {
 public:
  explicit NavWorld(Scene& scene);
  ~NavWorld() override;

  void PostUpdate(float deltaTime) override;

  const std::shared_ptr<NavMesh>& mesh() const;
  // Replaces the mesh (nullptr removes it); agents re-join the crowd on it.
  void SetMesh(std::shared_ptr<NavMesh> mesh);

  // The point of the mesh nearest `position`, within `maxDistance`
  // horizontally and vertically. False when there is none.
  bool SamplePosition(Vec3 position, float maxDistance, Vec3* hit) const;
  // The corners of the shortest path from `from` to `to` (both taken to the
  // mesh), `from` first. Partial: `to` cannot be reached and the path ends
  // at the nearest reachable point.
  NavPathStatus CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

  // Agents in the crowd.
  int agentCount() const;

 private:
  friend class NavMeshAgent;
  struct Impl;

  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);
  bool SetDestination(NavMeshAgent& agent, Vec3 target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, Vec3 position);
  bool PathPending(const NavMeshAgent& agent) const;
  Vec3 Velocity(const NavMeshAgent& agent) const;
  float RemainingDistance(const NavMeshAgent& agent) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
