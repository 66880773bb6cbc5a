// PhysicsWorld: a scene's colliders (no dynamics), in our own broadphase
// trees, with Bullet for convex hulls, triangle meshes and character sweeps.
// Created on demand when the first collider of a scene wakes.
//
// Layout: static solids, static triggers, moving solids and moving triggers
// live in separate broadphase trees, one per layer. A collider starts static
// (a character starts moving) and becomes moving once it has moved in two
// physics steps; static colliders cost one transform-version compare per step.
//
// Each physics step (after FixedUpdate; none at time scale 0):
//  1. Colliders whose world pose, layer or shape changed are re-synced.
//  2. Overlaps are updated for every pair in which at least one collider is
//     a trigger, the two are on different objects and their layers are not
//     ignored by the layer collision table. Only pairs with a changed
//     collider are re-tested; the others persist unchanged.
//  3. Reports are collected, then delivered: first every OnTriggerEnter,
//     then every OnTriggerStay, then every OnTriggerExit. Within each kind,
//     pairs go in the order of their earlier-enabled collider, then of the
//     other; each pair reports to the components of the earlier-enabled
//     collider's object first (other = the later one), then to the other
//     object's. A component whose object was deactivated or destroyed, or
//     whose collider was disabled, by an earlier report of the same step
//     gets no further report of that step.
//
// Ending an overlap by switching off: when a collider is disabled, or its
// object is deactivated, its overlaps end. At the next step each partner's
// object receives OnTriggerExit naming it (the switched-off collider's own
// object gets nothing more for those overlaps). A collider destroyed before
// that step ends its overlaps silently: no Exit names a destroyed collider.
// Re-enabled, it starts new overlaps with OnTriggerEnter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/SceneSystem.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Physics.hpp"

namespace engine {

class Collider;
class Scene;

class PhysicsWorld final : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void PhysicsStep(float fixedDelta) override;

  // Re-syncs every collider whose transform, layer or shape changed since
  // the last step, without reporting anything.
  void SyncTransforms();

  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                    std::uint32_t layerMask = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::Ignore);
  // Appends to `out` (see Physics::OverlapSphere for the order).
  void OverlapSphere(Vec3 centre, float radius, std::uint32_t layerMask, QueryTriggers triggers,
                     std::vector<Collider*>& out);

  // Colliders taking part now.
  std::size_t colliderCount() const;
  // Overlapping pairs that report (at least one trigger).
  std::size_t overlapCount() const;
  // Colliders now in the moving trees.
  std::size_t movingCount() const;

  struct Impl;

 private:
  friend class Collider;
  friend class CharacterController;
  void Add(Collider& c);
  void Remove(Collider& c);
  void Changed(Collider& c);
  CollisionFlags Move(CharacterController& cc, Vec3 displacement);
  Bounds BoundsOf(const Collider& c);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
