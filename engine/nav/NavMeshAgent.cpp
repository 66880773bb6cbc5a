/*
 * Forwards each call to the scene's NavWorld, which does the crowd work; until the first enable
 * world_ is null, and calls do nothing or return false or zero.
 */
#include "engine/nav/NavMeshAgent.hpp"

#include "engine/core/Scene.hpp"
#include "engine/nav/NavWorld.hpp"

namespace engine {

void NavMeshAgent::OnEnable() {
  world_ = &scene().GetSystem<NavWorld>();
  world_->Add(*this);
}

void NavMeshAgent::OnDisable() {
  if (world_) world_->Remove(*this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  return world_ && world_->SetDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
  if (world_) world_->ResetPath(*this);
}

bool NavMeshAgent::Warp(Vec3 position) {
  // world_ stays set after OnDisable, so without the enabled check a disabled agent would enter
  // the crowd though the world no longer lists it.
  return world_ && isActiveAndEnabled() && world_->Warp(*this, position);
}

bool NavMeshAgent::pathPending() const {
  return world_ && world_->PathPending(*this);
}

Vec3 NavMeshAgent::velocity() const {
  return world_ ? world_->Velocity(*this) : vec3::zero;
}

float NavMeshAgent::remainingDistance() const {
  return world_ ? world_->RemainingDistance(*this) : 0.0f;
}

}  // namespace engine
