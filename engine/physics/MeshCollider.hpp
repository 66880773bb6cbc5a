// MeshCollider: a static triangle mesh (floors, terrain) or, with convex
// set, the convex hull of the vertices. Vertices are local points (scaled
// by the object); indices hold three per triangle (ignored for a hull).
// Two triangle meshes never overlap each other; a triangle mesh that is a
// trigger only reports convex colliders.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Collider.hpp"

namespace engine {

class MeshCollider final : public Collider {
 public:
  MeshCollider() = default;
  MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices, bool convex = false)
      : vertices_(std::move(vertices)), indices_(std::move(indices)), convex_(convex) {}

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  bool convex() const { return convex_; }
  void SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
  }
  void SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
  }

  ColliderShape shape() const override {
    ColliderShape s;
    s.kind = convex_ ? ColliderShape::Kind::ConvexHull : ColliderShape::Kind::TriangleMesh;
    s.vertices = &vertices_;
    s.indices = &indices_;
    return s;
  }

 private:
  std::vector<Vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  bool convex_ = false;
};

}  // namespace engine
