// PhysicsWorld: a scene's colliders in our own broadphase, with Bullet for
// convex hulls, triangle meshes and the character's sweeps. The world's
// parts, each in its own file:
//   PhysicsBody      one record per enabled collider: world pose, analytic
//                    shape, world box (BodyPool keeps them)
//   ShapeCache       one Bullet shape per hull or mesh geometry and scale
//   BulletShape      a body's shape for one Bullet call; ContactWorld runs
//                    Bullet's contact algorithms
//   Narrowphase      ray, sphere and pair tests on bodies
//   BroadphaseTrees  AabbTrees per kind (static/moving x solid/trigger) and layer
//   BodyRegistry     bodies from enabling to freeing; the sync that keeps
//                    them on their transforms
//   TriggerPairs     persistent sorted overlap list, reports and delivery
//   SceneQueries     front-to-back ray traversal, sphere overlap
//   CharacterMotion  swept collide-and-slide with step offset
// This file holds the step and the public interface.
#include "engine/physics/PhysicsWorld.hpp"

#include "engine/core/Time.hpp"
#include "engine/physics/BodyRegistry.hpp"
#include "engine/physics/BroadphaseTrees.hpp"
#include "engine/physics/CharacterMotion.hpp"
#include "engine/physics/CollisionLayers.hpp"
#include "engine/physics/ContactWorld.hpp"
#include "engine/physics/SceneQueries.hpp"
#include "engine/physics/TriggerPairs.hpp"

namespace engine {

using detail::PhysicsBody;

struct PhysicsWorld::Impl {
  detail::ContactWorld contacts;
  detail::CollisionLayers layers;
  detail::BroadphaseTrees trees;
  detail::BodyRegistry bodies{trees};
  detail::TriggerPairs pairs{trees, bodies, layers, contacts};
  detail::SceneQueries queries{trees, contacts};
  detail::CharacterMotion motion{trees, bodies, layers, contacts};
  std::uint64_t tableVersion = 0;

  // Trees up to date and the latest colliders placed, for a query.
  void PrepareQuery() {
    bodies.FlushPending();
    trees.Optimize();
    bodies.SyncFresh();
  }

  void Step() {
    bodies.BeginStep();  // bodies switched off before now are freed after their exits
    layers.Refresh();
    // A new layer table re-tests every pair: the sync's walk marks each body.
    const bool tableChanged = Physics::layerTableVersion() != tableVersion;
    tableVersion = Physics::layerTableVersion();
    // Sync first: bodies still waiting for their tree move without tree
    // updates. It poses every body, so the waiting ones go straight in.
    bodies.Sync(tableChanged);
    trees.Flush();
    trees.Optimize();
    pairs.Update();
    pairs.Deliver();
    bodies.FreeLeft();
    trees.Purge();
  }
};

PhysicsWorld::PhysicsWorld(Scene& /*scene*/) : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  for (PhysicsBody* b : impl_->bodies.bodies()) {
    if (b) b->collider->body_ = nullptr;
  }
}

void PhysicsWorld::PhysicsStep(float /*fixedDelta*/) {
  if (impl_->pairs.delivering()) return;
  impl_->Step();
}

void PhysicsWorld::SyncTransforms() {
  impl_->bodies.Sync();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers) {
  impl_->PrepareQuery();
  return impl_->queries.Raycast(origin, direction, maxDistance, layerMask, triggers);
}

void PhysicsWorld::OverlapSphere(Vec3 centre, float radius, std::uint32_t layerMask,
                                 QueryTriggers triggers, std::vector<Collider*>& out) {
  impl_->PrepareQuery();
  impl_->queries.OverlapSphere(centre, radius, layerMask, triggers, out);
}

std::size_t PhysicsWorld::colliderCount() const {
  return impl_->bodies.liveCount();
}
std::size_t PhysicsWorld::overlapCount() const {
  return impl_->pairs.count();
}
std::size_t PhysicsWorld::movingCount() const {
  return impl_->trees.movingCount();
}

void PhysicsWorld::Add(Collider& c) {
  if (c.body_) return;
  c.body_ = &impl_->bodies.Add(c);
}

void PhysicsWorld::Remove(Collider& c) {
  if (!c.body_) return;
  impl_->bodies.Remove(*c.body_);
  c.body_ = nullptr;
}

void PhysicsWorld::Changed(Collider& c) {
  if (c.body_) impl_->bodies.Changed(*c.body_);
}

CollisionFlags PhysicsWorld::Move(CharacterController& cc, Vec3 displacement) {
  if (!cc.body_) return CollisionFlags::None;
  const auto r = impl_->motion.Move(cc, *cc.body_, displacement);
  if (!r.moved) return CollisionFlags::None;
  cc.flags_ = r.flags;
  const float dt = Time::deltaTime();
  cc.velocity_ = dt > 0 ? r.delta / dt : Vec3(0);
  return r.flags;
}

Bounds PhysicsWorld::BoundsOf(const Collider& c) {
  PhysicsBody& b = *c.body_;
  impl_->bodies.EnsurePosed(b);
  if (impl_->bodies.Follow(b)) impl_->bodies.NoteMoved(b);
  return {b.box.min, b.box.max};
}

}  // namespace engine
