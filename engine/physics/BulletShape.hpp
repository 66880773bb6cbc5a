// BulletShape: a body's shape as Bullet sees it, for one Bullet call: its
// shared hull or mesh, or a box, sphere or capsule built on the stack.
// Probe: a collision object standing for a shape at a pose in such a call.
// Internal to engine/physics.
#pragma once

#include <variant>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/PhysicsBody.hpp"

namespace engine::detail {

class BulletShape {
 public:
  explicit BulletShape(const PhysicsBody& b);
  BulletShape(const BulletShape&) = delete;
  BulletShape& operator=(const BulletShape&) = delete;

  btCollisionShape* get() const { return shape_; }
  // Every kind but a triangle mesh.
  const btConvexShape* convex() const { return static_cast<const btConvexShape*>(shape_); }

 private:
  std::variant<std::monostate, btBoxShape, btSphereShape, btCapsuleShape, btCapsuleShapeX,
               btCapsuleShapeZ>
      storage_;
  btCollisionShape* shape_ = nullptr;
};

struct Probe {
  Probe(const PhysicsBody& b, const btCollisionShape* shape) : Probe(b.pose, shape) {}
  Probe(const btTransform& pose, const btCollisionShape* shape) {
    object.setCollisionShape(const_cast<btCollisionShape*>(shape));
    object.setWorldTransform(pose);
  }
  btCollisionObject object;
};

}  // namespace engine::detail
