/*
 * Picks the Bullet shape for a body by its kind, building simple ones in place and borrowing hulls
 * and meshes.
 */
#include "engine/physics/BulletShape.hpp"

#include <algorithm>

#include "engine/physics/ShapeCache.hpp"

namespace engine::detail {

BulletShape::BulletShape(const PhysicsBody& b) {
  using K = ColliderShape::Kind;
  switch (b.kind) {
    case K::Box: {
      btBoxShape& box = storage_.emplace<btBoxShape>(b.half);
      // A smaller margin than Bullet's default keeps box corners sharp.
      box.setMargin(
          std::min<btScalar>(0.01f, std::min({b.half.x(), b.half.y(), b.half.z()}) * 0.5f));
      shape_ = &box;
      break;
    }
    case K::Sphere:
      shape_ = &storage_.emplace<btSphereShape>(b.radius);
      break;
    case K::Capsule:
      // Bullet's capsule height leaves out the caps, hence the segment's full length.
      if (b.axis == 0)
        shape_ = &storage_.emplace<btCapsuleShapeX>(b.radius, 2 * b.halfSegment);
      else if (b.axis == 2)
        shape_ = &storage_.emplace<btCapsuleShapeZ>(b.radius, 2 * b.halfSegment);
      else
        shape_ = &storage_.emplace<btCapsuleShape>(b.radius, 2 * b.halfSegment);
      break;
    case K::ConvexHull:
    case K::TriangleMesh:
      // Borrowed from the body, so it must not be used after the registry releases that shared
      // shape.
      shape_ = b.shared->shape.get();
      break;
  }
}

}  // namespace engine::detail
