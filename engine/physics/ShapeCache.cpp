/*
 * Builds Bullet shapes for hulls and meshes and shares them by content. Acquire hashes kind, scale
 * and geometry to find a bucket, then compares in full, so two geometries with the same hash still
 * get separate shapes. The scale is baked into the points, which is why it is part of the key.
 * Each Acquire needs one matching Release; the last one destroys the shape.
 */
#include "engine/physics/ShapeCache.hpp"

#include <cstring>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.hpp"

namespace engine::detail {

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  // Whole 8-byte words go first, through memcpy because the data may not be aligned for them. The
  // tail follows bytewise: 12 bytes make one word and four single bytes.
  for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, p + i, 8);
    h = Mix(h, v);
  }
  for (std::size_t i = bytes / 8 * 8; i < bytes; ++i) h = Mix(h, p[i]);
  return h;
}

void BuildMesh(SharedShape& s, const std::vector<Vec3>& vertices,
               const std::vector<std::uint32_t>& indices) {
  // Kept untrimmed, because Acquire compares it with the caller's list.
  s.indices = indices;
  for (const Vec3& v : vertices) {
    const Vec3 p = v * s.scale;
    s.meshVertices.insert(s.meshVertices.end(), {p.x, p.y, p.z});
  }
  // Drops an incomplete last triangle: 7 indices become 6.
  const std::size_t n = indices.size() / 3 * 3;
  s.meshIndices.assign(indices.begin(), indices.begin() + std::ptrdiff_t(n));
  // Bullet keeps these pointers instead of copying the arrays, so both vectors must be complete by
  // now and stay unchanged while the shape lives.
  s.meshData = std::make_unique<btTriangleIndexVertexArray>(
      int(s.meshIndices.size() / 3), s.meshIndices.data(), int(3 * sizeof(int)),
      int(vertices.size()), s.meshVertices.data(), int(3 * sizeof(btScalar)));
  s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshData.get(), true);
}

void BuildHull(SharedShape& s, const std::vector<Vec3>& vertices) {
  auto hull = std::make_unique<btConvexHullShape>();
  // `false` puts off the bounds update, which then runs once after the last point instead of once
  // per point.
  for (const Vec3& v : vertices) hull->addPoint(Bt(v * s.scale), false);
  // An empty vertex list still yields a hull, of one point at the origin.
  if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
  hull->recalcLocalAabb();
  hull->setMargin(0.005f);
  s.shape = std::move(hull);
}

}  // namespace

// Defined here because the unique_ptr members need Bullet's complete types, which the header only
// declares.
SharedShape::SharedShape() = default;
SharedShape::~SharedShape() = default;

ShapeCache::ShapeCache() = default;
ShapeCache::~ShapeCache() = default;

SharedShape& ShapeCache::Acquire(ColliderShape::Kind kind, const std::vector<Vec3>& vertices,
                                 const std::vector<std::uint32_t>& indices, Vec3 scale) {
  const bool mesh = kind == ColliderShape::Kind::TriangleMesh;
  std::uint64_t h = Mix(std::uint64_t(kind), vertices.size());
  h = HashBytes(h, &scale, sizeof scale);
  h = HashBytes(h, vertices.data(), vertices.size() * sizeof(Vec3));
  if (mesh) h = HashBytes(h, indices.data(), indices.size() * sizeof(std::uint32_t));
  auto& list = shapes_[h];
  for (auto& s : list) {
    if (s->kind == kind && s->scale == scale && s->vertices == vertices &&
        (!mesh || s->indices == indices)) {
      ++s->users;
      return *s;
    }
  }
  auto owned = std::make_unique<SharedShape>();
  SharedShape& s = *owned;
  s.hash = h;
  s.kind = kind;
  s.scale = scale;
  s.vertices = vertices;
  if (mesh)
    BuildMesh(s, vertices, indices);
  else
    BuildHull(s, vertices);
  s.users = 1;
  // Only the pointer moves, so `s` stays valid, also when the list later reallocates.
  list.push_back(std::move(owned));
  return s;
}

void ShapeCache::Release(SharedShape* s) {
  // Null is ignored. Otherwise `s` must come from this cache, as the lookup below takes its bucket
  // for granted.
  if (!s || --s->users > 0) return;
  auto it = shapes_.find(s->hash);
  auto& list = it->second;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == s) {
      // This frees `s`, so its hash had to be read earlier.
      list.erase(list.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  if (list.empty()) shapes_.erase(it);
}

}  // namespace engine::detail
