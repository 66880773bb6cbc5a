/*
 * Keeps a collider's place in the physics world in step with its component's life: enabling adds
 * it, disabling or destroying removes it, and shape or trigger edits are passed on only while it
 * has a body.
 */
#include "engine/physics/Collider.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

Collider::~Collider() {
  if (body_ && world_) world_->Remove(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (body_) world_->Changed(*this);
}

void Collider::SetCenter(Vec3 center) {
  center_ = center;
  if (body_) world_->Changed(*this);
}

void Collider::ShapeChanged() {
  if (body_) world_->Changed(*this);
}

Bounds Collider::bounds() const {
  if (!body_) {
    const Vec3 p = transform().position();
    return {p, p};
  }
  return world_->BoundsOf(*this);
}

void Collider::Awake() {
  world_ = &scene().GetSystem<PhysicsWorld>();
}

void Collider::OnEnable() {
  // Covers an enable that comes before Awake has looked up the world.
  if (!world_) world_ = &scene().GetSystem<PhysicsWorld>();
  world_->Add(*this);
}

void Collider::OnDisable() {
  if (world_ && body_) world_->Remove(*this);
}

}  // namespace engine
