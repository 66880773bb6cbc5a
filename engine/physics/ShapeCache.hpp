// ShapeCache: the Bullet shapes of convex hulls and triangle meshes, one per
// geometry and scale, shared by every body that has it and released with the
// last of them. Internal to engine/physics.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <LinearMath/btScalar.h>

#include "engine/physics/Collider.hpp"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace engine::detail {

// A hull or triangle mesh's Bullet shape.
struct SharedShape {
  SharedShape();
  ~SharedShape();
  std::uint64_t hash = 0;
  ColliderShape::Kind kind = ColliderShape::Kind::ConvexHull;
  Vec3 scale{1, 1, 1};
  std::vector<Vec3> vertices;          // as given, before scale
  std::vector<std::uint32_t> indices;  // triangle meshes
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::uint32_t users = 0;
};

class ShapeCache {
 public:
  ShapeCache();
  ~ShapeCache();
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;

  // The shared shape for a hull or a (valid) triangle mesh, with one more user.
  SharedShape& Acquire(ColliderShape::Kind kind, const std::vector<Vec3>& vertices,
                       const std::vector<std::uint32_t>& indices, Vec3 scale);
  // One user fewer for `s` (none: nothing); the last one frees it.
  void Release(SharedShape* s);

 private:
  std::unordered_map<std::uint64_t, std::vector<std::unique_ptr<SharedShape>>> shapes_;
};

}  // namespace engine::detail
