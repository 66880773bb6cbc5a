/*
 * Collects world-space triangles, with an area for each, and keeps the bounds of the vertices up
 * to date. Boxes, prisms and the round solids are cut into triangles that pass through
 * AddConvexFace, which settles the winding, then AddTriangle and AddVertex. AddMesh and Append
 * instead copy indexed triangles, shifting their indices past the vertices already stored and
 * keeping their winding as given.
 */
#include "engine/nav/NavGeometry.hpp"

#include <cmath>

namespace engine {

namespace {

// Takes w = 1 so that the translation applies, and drops the resulting w, so `m` must be affine.
Vec3 Apply(const Mat4& m, Vec3 p) {
  return Vec3(m * Vec4(p, 1.0f));
}

// Rings of a solid of revolution about local y, from bottom to top: (y, radius).
struct Ring {
  float y;
  float radius;
};

constexpr int kSegments = 12;

}  // namespace

void NavBounds::Add(Vec3 p) {
  // The first point replaces the default zeros; otherwise a lone point at (5, 5, 5) would give
  // bounds reaching back to the origin.
  if (empty) {
    min = max = p;
    empty = false;
  } else {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

int NavGeometry::AddVertex(Vec3 p) {
  vertices_.push_back(p);
  bounds_.Add(p);
  return static_cast<int>(vertices_.size()) - 1;
}

void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c, NavArea area) {
  const int ia = AddVertex(a);
  const int ib = AddVertex(b);
  const int ic = AddVertex(c);
  triangles_.push_back({ia, ib, ic, area});
}

void NavGeometry::AddMesh(const Mat4& toWorld, const std::vector<Vec3>& vertices,
                          const std::vector<int>& indices, NavArea area) {
  // Read before the vertices are added: with 10 already stored, index 2 of this mesh becomes 12.
  const int base = static_cast<int>(vertices_.size());
  for (Vec3 v : vertices) AddVertex(Apply(toWorld, v));
  const int count = static_cast<int>(vertices.size());
  // One or two indices left over at the end are ignored.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Checked against this mesh's own count, since a bad index plus `base` could land on another
    // shape's vertex. Only the triangle is dropped; the vertices stay and still count in the
    // bounds.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    triangles_.push_back({base + a, base + b, base + c, area});
  }
}

// Convex solids: every face is wound outward (away from `inside`), so the
// upper faces of a walkable solid face up.
namespace {
void AddConvexFace(NavGeometry& g, Vec3 a, Vec3 b, Vec3 c, Vec3 inside, NavArea area) {
  const Vec3 n = glm::cross(b - a, c - a);
  // A negative dot product means the normal points towards `inside`, so two corners are swapped.
  // Testing after the transform keeps the result right for mirroring matrices too. `inside` must
  // lie within the solid.
  if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
  g.AddTriangle(a, b, c, area);
}

void AddLathe(NavGeometry& g, const Mat4& toWorld, Vec3 center, const std::vector<Ring>& rings,
              NavArea area) {
  const Vec3 inside = Apply(toWorld, center);
  auto point = [&](const Ring& r, int s) {
    const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
    return Apply(toWorld, center + Vec3(std::cos(a) * r.radius, r.y, std::sin(a) * r.radius));
  };
  // Joins neighbouring rings with a band of quads, each split along the diagonal a-d. Segment 12
  // comes back to the angle of segment 0, which closes the band.
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
    for (int s = 0; s < kSegments; ++s) {
      const Vec3 a = point(rings[i], s), b = point(rings[i], s + 1);
      const Vec3 c = point(rings[i + 1], s), d = point(rings[i + 1], s + 1);
      // At a pole the ring shrinks to a point, so the triangle with an edge on that ring has no
      // area and is left out. A solid of radius 0 therefore adds nothing.
      if (rings[i].radius > 0) AddConvexFace(g, a, b, d, inside, area);
      if (rings[i + 1].radius > 0) AddConvexFace(g, a, d, c, inside, area);
    }
  }
}

// Rings of a capsule whose caps' centres lie `half` above and below the centre.
std::vector<Ring> CapsuleRings(float radius, float half) {
  // Facets lie inside the true surface; grow the rings so they enclose it.
  const float grow = 1.0f / std::cos(kPi / kSegments);
  // A 30 degree chord dips to cos(15 degrees) of its ring's radius at its middle. For radius 1 the
  // widest ring is about 1.035, which puts those middles back at 1.
  const float r = radius * grow;
  constexpr int kCapSteps = 3;
  std::vector<Ring> rings;
  for (int i = 0; i <= kCapSteps; ++i) {
    const float lat = -0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / kCapSteps;
    rings.push_back({-half + std::sin(lat) * r, std::cos(lat) * r});
  }
  // With `half` 0 the lower cap has already ended on the same equator, and repeating it would add
  // a band of zero height. A sphere thus has 7 rings; a capsule has 8, the two equators bounding
  // its straight side.
  for (int i = half > 0 ? 0 : 1; i <= kCapSteps; ++i) {
    const float lat = 0.5f * kPi * static_cast<float>(i) / kCapSteps;
    rings.push_back({half + std::sin(lat) * r, std::cos(lat) * r});
  }
  return rings;
}
}  // namespace

void NavGeometry::AddBox(const Mat4& toWorld, Vec3 center, Vec3 size, NavArea area) {
  const Vec3 h = glm::abs(size) * 0.5f;
  Vec3 c[8];
  // Bits 0, 1 and 2 of the corner number choose the positive side in x, y and z: corner 5 is (+x,
  // -y, +z). Neighbours in a row of kFaces differ in one bit, so they share an edge; the direction
  // round the face does not matter.
  for (int i = 0; i < 8; ++i) {
    c[i] =
        Apply(toWorld, center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  }
  const Vec3 inside = Apply(toWorld, center);
  // Each face as four corners in order around it.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : kFaces) {
    AddConvexFace(*this, c[f[0]], c[f[1]], c[f[2]], inside, area);
    AddConvexFace(*this, c[f[0]], c[f[2]], c[f[3]], inside, area);
  }
}

void NavGeometry::AddSphere(const Mat4& toWorld, Vec3 center, float radius, NavArea area) {
  AddLathe(*this, toWorld, center, CapsuleRings(std::abs(radius), 0), area);
}

void NavGeometry::AddCapsule(const Mat4& toWorld, Vec3 center, float radius, float height,
                             NavArea area) {
  radius = std::abs(radius);
  // Height 2 with radius 0.5 puts the cap centres 0.5 from the middle. A height below twice the
  // radius gives 0, and the capsule becomes a sphere.
  const float half = std::max(0.0f, std::abs(height) * 0.5f - radius);
  AddLathe(*this, toWorld, center, CapsuleRings(radius, half), area);
}

void NavGeometry::AddPrism(const Mat4& toWorld, const std::vector<Vec2>& outline, float bottom,
                           float top, NavArea area) {
  const std::size_t n = outline.size();
  if (n < 3) return;
  Vec2 mid(0, 0);
  for (Vec2 p : outline) mid += p;
  // The mean of a convex outline's corners lies inside it, which gives AddConvexFace its reference
  // point.
  mid /= static_cast<float>(n);
  const Vec3 inside = Apply(toWorld, Vec3(mid.x, 0.5f * (bottom + top), mid.y));
  auto at = [&](std::size_t i, float y) {
    return Apply(toWorld, Vec3(outline[i % n].x, y, outline[i % n].y));
  };
  // Both caps are fans from corner 0, which cover the outline exactly only if it is convex.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    AddConvexFace(*this, at(0, top), at(i, top), at(i + 1, top), inside, area);
    AddConvexFace(*this, at(0, bottom), at(i, bottom), at(i + 1, bottom), inside, area);
  }
  // The last wall runs from corner n - 1 to corner n, which `at` wraps to 0.
  for (std::size_t i = 0; i < n; ++i) {
    AddConvexFace(*this, at(i, bottom), at(i + 1, bottom), at(i + 1, top), inside, area);
    AddConvexFace(*this, at(i, bottom), at(i + 1, top), at(i, top), inside, area);
  }
}

void NavGeometry::Append(const NavGeometry& other) {
  const int base = static_cast<int>(vertices_.size());
  for (Vec3 v : other.vertices_) AddVertex(v);
  for (Triangle t : other.triangles_)
    triangles_.push_back({base + t.a, base + t.b, base + t.c, t.area});
}

void NavGeometry::Clear() {
  vertices_.clear();
  triangles_.clear();
  // Sets `empty` again, so the next vertex starts new bounds.
  bounds_ = {};
}

}  // namespace engine
