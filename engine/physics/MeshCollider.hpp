// MeshCollider: a static triangle mesh (floors, terrain) or, with convex
// set, the convex hull of the vertices. Vertices are local points (scaled
// by the object); indices hold three per triangle (ignored for a hull).
// Two triangle meshes never overlap each other; a triangle mesh that is a
// trigger only reports convex colliders.
//
// Mesh data is immutable once given and may be shared: many colliders built
// from one std::shared_ptr<const ColliderMesh> hold one copy of it, and colliders
// with the same vertices, indices and scale share one collision shape.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/Collider.hpp"

namespace engine {

struct ColliderMesh {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
};

class MeshCollider final : public Collider {
 public:
  MeshCollider() = default;
  MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices, bool convex = false)
      : mesh_(Make(std::move(vertices), std::move(indices))), convex_(convex) {}
  // Shares `mesh` (a null pointer is an empty mesh).
  explicit MeshCollider(std::shared_ptr<const ColliderMesh> mesh, bool convex = false)
      : mesh_(mesh ? std::move(mesh) : Empty()), convex_(convex) {}

  const std::vector<Vec3>& vertices() const { return mesh_->vertices; }
  const std::vector<std::uint32_t>& indices() const { return mesh_->indices; }
  const std::shared_ptr<const ColliderMesh>& mesh() const { return mesh_; }
  bool convex() const { return convex_; }
  void SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    mesh_ = Make(std::move(vertices), std::move(indices));
    ShapeChanged();
  }
  void SetMesh(std::shared_ptr<const ColliderMesh> mesh) {
    mesh_ = mesh ? std::move(mesh) : Empty();
    ShapeChanged();
  }
  void SetConvex(bool convex) { SetShapeField(convex_, convex); }

  ColliderShape shape() const override {
    ColliderShape s;
    s.kind = convex_ ? ColliderShape::Kind::ConvexHull : ColliderShape::Kind::TriangleMesh;
    s.vertices = &mesh_->vertices;
    s.indices = &mesh_->indices;
    return s;
  }

 private:
  static std::shared_ptr<const ColliderMesh> Make(std::vector<Vec3> vertices,
                                                  std::vector<std::uint32_t> indices) {
    return std::make_shared<const ColliderMesh>(
        ColliderMesh{std::move(vertices), std::move(indices)});
  }
  static const std::shared_ptr<const ColliderMesh>& Empty() {
    static const std::shared_ptr<const ColliderMesh> empty = std::make_shared<const ColliderMesh>();
    return empty;
  }

  std::shared_ptr<const ColliderMesh> mesh_ = Empty();
  bool convex_ = false;
};

}  // namespace engine
