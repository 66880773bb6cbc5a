/*
 * Assembles a mesh from simple shapes. Every shape is broken down into AddTriangle calls, which
 * apply the current transform and append three corners of their own with one flat normal, so no
 * vertices are shared and edges look hard. BeginSlot splits the growing index list into material
 * ranges, and Build closes the last range, computes the bounds and hands the data over. Transform
 * and slot affect only the triangles added after they are set.
 */
#include "engine/render/MeshBuilder.hpp"

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace engine {

MeshBuilder::MeshBuilder(std::string name) { data_.name = std::move(name); }

// Closes the open range and starts another at the current end of the indices. If 36 indices were
// added before the first call, they become a slot {0, 36} of their own and the new one starts as
// {36, 0}; its count stays 0 until the next BeginSlot or Build.
MeshBuilder& MeshBuilder::BeginSlot() {
  const auto first = static_cast<std::uint32_t>(data_.indices.size());
  if (!data_.submeshes.empty()) {
    data_.submeshes.back().indexCount = first - data_.submeshes.back().firstIndex;
  } else if (first > 0) {
    data_.submeshes.push_back({0, first});
  }
  data_.submeshes.push_back({first, 0});
  return *this;
}

MeshBuilder& MeshBuilder::SetTransform(const Mat4& m) {
  xform_ = m;
  normalXform_ = glm::transpose(glm::inverse(m));
  return *this;
}

Vec3 MeshBuilder::P(Vec3 p) const { return Vec3(xform_ * Vec4(p, 1)); }

MeshBuilder& MeshBuilder::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
  // The corners are transformed before the normal is taken, so the normal fits the final shape
  // even under uneven scaling.
  a = P(a);
  b = P(b);
  c = P(c);
  // The front is the side the normal (b - a) x (c - a) points to; in this
  // left-handed frame that face winds clockwise when seen from the front.
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // A triangle without area has no direction; pointing it up avoids a division by zero.
  n = len > 0 ? n / len : vec3::up;
  // Tested after the transform, so it drops faces within about 2.6 degrees of straight down as
  // finally placed, whatever their direction in the shape.
  if (skipDown_ && n.y < -0.999f) return *this;
  const auto base = static_cast<std::uint32_t>(data_.positions.size());
  for (const Vec3& p : {a, b, c}) {
    data_.positions.push_back(p);
    data_.normals.push_back(n);
  }
  data_.indices.insert(data_.indices.end(), {base, base + 1, base + 2});
  return *this;
}

// Splits along the a-c diagonal. The corners must go round the outline in order, and should lie in
// one plane, as each half gets its own normal.
MeshBuilder& MeshBuilder::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  AddTriangle(a, b, c);
  return AddTriangle(a, c, d);
}

// `c` is the centre and `s` the full edge lengths, so a size of 2 reaches 1 to each side. Corners
// 0 to 3 go round the -z face, and 4 to 7 are the same corners at +z.
MeshBuilder& MeshBuilder::AddBox(Vec3 c, Vec3 s) {
  const Vec3 h = s * 0.5f;
  const Vec3 v[8] = {
      c + Vec3(-h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, -h.z), c + Vec3(h.x, h.y, -h.z), c + Vec3(-h.x, h.y, -h.z),
      c + Vec3(-h.x, -h.y, h.z),  c + Vec3(h.x, -h.y, h.z),  c + Vec3(h.x, h.y, h.z),  c + Vec3(-h.x, h.y, h.z),
  };
  // Each face seen from outside, clockwise.
  AddQuad(v[0], v[3], v[2], v[1]);  // -z
  AddQuad(v[5], v[6], v[7], v[4]);  // +z
  AddQuad(v[4], v[7], v[3], v[0]);  // -x
  AddQuad(v[1], v[2], v[6], v[5]);  // +x
  AddQuad(v[3], v[7], v[6], v[2]);  // +y
  AddQuad(v[4], v[0], v[1], v[5]);  // -y
  return *this;
}

// The angle is in degrees, counted from +z toward +x: six sides starting at 30 put corners at 30,
// 90, 150 and so on. `y0` and `y1` are heights relative to `base`.
MeshBuilder& MeshBuilder::AddPrism(Vec3 base, int sides, float radius, float y0, float y1, float startAngle,
                                   bool caps) {
  std::vector<Vec3> ring;
  for (int i = 0; i < sides; ++i) {
    const float a = (startAngle + 360.0f * float(i) / float(sides)) * kDeg2Rad;
    ring.push_back(base + Vec3(std::sin(a) * radius, 0, std::cos(a) * radius));
  }
  const Vec3 lo(0, y0, 0), hi(0, y1, 0);
  for (int i = 0; i < sides; ++i) {
    // The modulo joins the last corner back to the first and closes the ring.
    const Vec3 a = ring[i], b = ring[(i + 1) % sides];
    // Corners go clockwise seen from above (+z toward +x).
    AddQuad(a + lo, b + lo, b + hi, a + hi);
    if (caps) {
      AddTriangle(base + hi, a + hi, b + hi);
      AddTriangle(base + lo, b + lo, a + lo);
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::AddFrustum(Vec3 base, float r0, float r1, float height, int sides) {
  const Vec3 top = base + Vec3(0, height, 0);
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * float(i) / float(sides), a1 = 2 * kPi * float(i + 1) / float(sides);
    const Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
    // Without a top radius the sides meet in a point, so single triangles replace the quads and
    // there is no top cap.
    if (r1 > 0) {
      AddQuad(base + d0 * r0, base + d1 * r0, top + d1 * r1, top + d0 * r1);
      AddTriangle(top, top + d0 * r1, top + d1 * r1);
    } else {
      AddTriangle(base + d0 * r0, base + d1 * r0, top);
    }
    // The bottom is always added, in the opposite order to the top so that it faces down.
    AddTriangle(base, base + d1 * r0, base + d0 * r0);
  }
  return *this;
}

// Starts from an icosahedron and cuts every triangle into four per level of detail, giving 20, 80
// or 320 faces; other values are clamped to 0..2.
MeshBuilder& MeshBuilder::AddSphere(Vec3 center, float radius, int detail) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (Vec3& p : v) p = glm::normalize(p);
  std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                       {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                       {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                       {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (int d = 0; d < std::clamp(detail, 0, 2); ++d) {
    std::map<std::pair<int, int>, int> mid;
    auto midpoint = [&](int a, int b) {
      // Neighbouring triangles walk their common edge in opposite directions; the sorted pair lets
      // both find the same midpoint.
      auto key = std::minmax(a, b);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      // Normalising pushes the midpoint out onto the unit sphere; without it the faces would only
      // be divided, not rounded.
      v.push_back(glm::normalize(v[a] + v[b]));
      return mid[key] = static_cast<int>(v.size()) - 1;
    };
    std::vector<std::array<int, 3>> next;
    for (auto [a, b, c] : f) {
      const int ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
      next.push_back({a, ab, ca});
      next.push_back({b, bc, ab});
      next.push_back({c, ca, bc});
      next.push_back({ab, bc, ca});
    }
    f = std::move(next);
  }
  for (auto [a, b, c] : f) AddTriangle(center + v[a] * radius, center + v[b] * radius, center + v[c] * radius);
  return *this;
}

MeshData MeshBuilder::Build() {
  if (!data_.submeshes.empty()) {
    data_.submeshes.back().indexCount =
        static_cast<std::uint32_t>(data_.indices.size()) - data_.submeshes.back().firstIndex;
  }
  data_.RecomputeBounds();
  // Moves the data out, so this is the last call on a builder.
  return std::move(data_);
}

}  // namespace engine
