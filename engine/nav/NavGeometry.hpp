// NavGeometry: the neutral input of a navigation mesh build, in world space.
// Walkable triangles are the floors agents may stand on (their upward faces,
// up to the build's slope limit); obstacle triangles are solids that carve
// the mesh (walls, door frames, props): nothing is walkable on or in them.
// Triangles face up when cross(b - a, c - a) points up.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

enum class NavArea : unsigned char { Obstacle, Walkable };

struct NavBounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  bool empty = true;
  void Add(Vec3 p);
};

class NavGeometry {
 public:
  struct Triangle {
    int a, b, c;
    NavArea area;
  };

  // One triangle; vertices in world space.
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, NavArea area);
  // A triangle mesh (3 indices a triangle) placed by `toWorld`.
  void AddMesh(const Mat4& toWorld, const std::vector<Vec3>& vertices,
               const std::vector<int>& indices, NavArea area);
  // A box of `size` around local `center`, placed by `toWorld`.
  void AddBox(const Mat4& toWorld, Vec3 center, Vec3 size, NavArea area);
  // A sphere (as a closed polyhedron slightly outside the true surface).
  void AddSphere(const Mat4& toWorld, Vec3 center, float radius, NavArea area);
  // A capsule along local y: total `height` including both caps.
  void AddCapsule(const Mat4& toWorld, Vec3 center, float radius, float height, NavArea area);
  // A prism over a convex polygon in the local xz plane (wound either way),
  // from local y = bottom to y = top. Its top faces up.
  void AddPrism(const Mat4& toWorld, const std::vector<Vec2>& outline, float bottom, float top,
                NavArea area);
  // Appends everything of `other`.
  void Append(const NavGeometry& other);
  void Clear();

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Triangle>& triangles() const { return triangles_; }
  std::size_t triangleCount() const { return triangles_.size(); }
  bool empty() const { return triangles_.empty(); }
  // Bounds of every vertex.
  const NavBounds& bounds() const { return bounds_; }

 private:
  int AddVertex(Vec3 p);

  std::vector<Vec3> vertices_;
  std::vector<Triangle> triangles_;
  NavBounds bounds_;
};

}  // namespace engine
