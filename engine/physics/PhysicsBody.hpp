// PhysicsBody: the physics world's record of one enabled collider: its world
// pose and analytic shape (box half extents, sphere or capsule radius), its
// world box, and where it sits in the trees and the world's lists. Bodies
// are plain records; the world's parts (BodyRegistry, BroadphaseTrees,
// TriggerPairs) own what they mean. Internal to engine/physics.
#pragma once

#include <cstdint>

#include <LinearMath/btTransform.h>

#include "engine/core/Ref.hpp"
#include "engine/physics/AabbTree.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collider.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::detail {

struct SharedShape;

// Each body starts a cache line, so that the fields every walk over the
// bodies reads (up to `radius`) come in one line and the world box with the
// start of the pose in the next.
struct alignas(64) PhysicsBody {
  // Hot in every step: kept together at the front.
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  const Transform* transform = nullptr;
  std::uint64_t version = 0;            // transform version the pose was taken at
  std::uint32_t serial = 0;             // order of enabling, from 1
  std::int32_t leaf = AabbTree::kNull;  // node in its tree
  std::int16_t tree = -1;
  std::uint8_t layer = 0;
  bool trigger = false;
  bool moving = false;
  bool dirty = false;    // changed since the last pair update
  bool retired = false;  // switched off; freed after its last reports
  bool pending = false;  // enabled, waiting for its tree (see BroadphaseTrees::Flush)
  bool unposed = false;  // shape extents and pose wait for their first use
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  bool upright = false;
  std::uint8_t axis = 1;  // capsule axis
  std::uint8_t movedSteps = 0;
  float radius = 0;       // sphere, capsule
  float halfSegment = 0;  // capsule: half the length of its core segment
  Aabb box;               // world bounds
  // World pose of the shape and its analytic form.
  btTransform pose = btTransform::getIdentity();
  btVector3 half{0, 0, 0};  // box half extents
  Vec3 scale{1, 1, 1};
  Vec3 center{0, 0, 0};            // the collider's center(), local
  std::uint32_t index = 0;         // in BodyRegistry's list
  std::uint32_t pendingIndex = 0;  // in BroadphaseTrees' pending list
  std::uint64_t lastMoveStep = 0;
  SharedShape* shared = nullptr;  // hulls and meshes
  Ref<Collider> ref;
  PhysicsBody* nextFree = nullptr;  // in the pool

  Vec3 centre() const { return Gl(pose.getOrigin()); }
  btVector3 axisDir() const { return pose.getBasis().getColumn(axis); }
  // Ends of a capsule's core segment.
  void Segment(btVector3& a, btVector3& b) const {
    const btVector3 d = axisDir() * halfSegment;
    a = pose.getOrigin() - d;
    b = pose.getOrigin() + d;
  }
};

// Sets the kind of `b` and, for a box, sphere or capsule, its extents for
// `shape` at `scale` (hulls and meshes take theirs from their shared shape).
void SetShape(PhysicsBody& b, const ColliderShape& shape, Vec3 scale);

// Places the shape of `b` at `centre` turned by `rotation` (an upright
// capsule keeps no rotation) and sets its world box.
void Place(PhysicsBody& b, Vec3 centre, Quat rotation);

// World box of a body at its pose (Bullet's own boxes for its shapes).
Aabb BoxOf(const PhysicsBody& b);

}  // namespace engine::detail
