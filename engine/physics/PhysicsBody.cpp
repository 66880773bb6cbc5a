/*
 * Turns a collider's shape and scale into analytic extents, and a pose into a world box. SetShape
 * has to come before Place, since Place reads `upright` and BoxOf reads the kind and extents.
 * Hulls and meshes take their box from the shared Bullet shape, so `shared` must be set before
 * they are placed.
 */
#include "engine/physics/PhysicsBody.hpp"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/physics/ShapeCache.hpp"

namespace engine::detail {

void SetShape(PhysicsBody& b, const ColliderShape& s, Vec3 scale) {
  b.scale = scale;
  b.kind = s.kind;
  b.upright = s.upright;
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      // Bullet's box keeps these extents whatever its margin (see BulletShape).
      b.half = Bt(glm::max(glm::abs(s.size) * scale * 0.5f, Vec3(kMinExtent)));
      break;
    case ColliderShape::Kind::Sphere:
      b.radius = std::max(std::abs(s.radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
      break;
    case ColliderShape::Kind::Capsule: {
      // A direction outside 0..2 falls back to the Y axis.
      const int axis = s.direction < 0 || s.direction > 2 ? 1 : s.direction;
      // The radius follows the larger scale of the two other axes: for axis 1 those are 2 and 0.
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(std::abs(s.radius) * across, kMinExtent);
      const float h = std::abs(s.height) * scale[axis];
      b.radius = r;
      // The height includes both caps. Height 2 with radius 0.5 leaves a half segment of 0.5;
      // height 0.8 is clamped to 0, which makes the capsule a sphere.
      b.halfSegment = std::max(h - 2 * r, 0.0f) * 0.5f;
      b.axis = std::uint8_t(axis);
      break;
    }
    case ColliderShape::Kind::ConvexHull:
    case ColliderShape::Kind::TriangleMesh:
      break;
  }
}

void Place(PhysicsBody& b, Vec3 centre, Quat rotation) {
  const Quat q = b.upright ? QuatIdentity() : rotation;
  b.pose = btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(centre));
  b.box = BoxOf(b);
}

Aabb BoxOf(const PhysicsBody& b) {
  using K = ColliderShape::Kind;
  const btVector3& c = b.pose.getOrigin();
  btVector3 extent(0, 0, 0);
  switch (b.kind) {
    case K::Box: {
      // Absolute rotation rows dotted with the half extents give the reach along each world axis:
      // a unit half cube turned 45 degrees about Y reaches 0.707 + 0.707 = 1.414 in x.
      const btMatrix3x3 abs = b.pose.getBasis().absolute();
      extent = btVector3(abs[0].dot(b.half), abs[1].dot(b.half), abs[2].dot(b.half));
      break;
    }
    case K::Sphere:
      extent = btVector3(b.radius, b.radius, b.radius);
      break;
    case K::Capsule: {
      btVector3 h(b.radius, b.radius, b.radius);
      // The capsule is bounded as its local box, so when tilted its world box is looser than the
      // capsule itself.
      h[b.axis] = b.radius + b.halfSegment;
      const btMatrix3x3 abs = b.pose.getBasis().absolute();
      extent = btVector3(abs[0].dot(h), abs[1].dot(h), abs[2].dot(h));
      break;
    }
    case K::ConvexHull:
    case K::TriangleMesh: {
      btVector3 mn, mx;
      b.shared->shape->getAabb(b.pose, mn, mx);
      return {Gl(mn), Gl(mx)};
    }
  }
  return {Gl(c - extent), Gl(c + extent)};
}

}  // namespace engine::detail
