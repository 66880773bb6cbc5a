// Renderer: mesh uploads, instance attributes and quad vertex arrays.
#include <cstddef>
#include <functional>
#include <iterator>

#include "engine/core/Log.hpp"
#include "engine/render/RendererImpl.hpp"

namespace engine {

namespace render_detail {

// Turns mesh data into the vertex arrays and buffers that the draw steps bind, and describes
// per-instance data to OpenGL. Upload looks a mesh up by address, builds its vertex array once and
// leaves the contents to WriteMesh, which runs again whenever the revision differs. ForDistance
// goes through Upload too, so a far model reaches the GPU only when first needed. Mesh vertex
// arrays read their instances from the shared instanceVbo, which must exist before the first
// Upload. DropUnused frees entries and resets the buckets that point at them.
void SetRows(MeshInstance& inst, const Mat4& m) {
  // Matrices are indexed column first, so row r gathers element r of each column. The fourth row
  // is left out: the vertex shader takes three dot products with (position, 1), and the w parts
  // add the translation.
  for (int r = 0; r < 3; ++r) inst.rows[r] = Vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
}

// Works on the vertex array and GL_ARRAY_BUFFER bound at the time. With an offset of n *
// sizeof(MeshInstance), instance 0 of a draw reads element n. Locations 2 to 6 must match the
// inputs of kMeshVertex.
void InstanceAttributes(GLsizeiptr offset) {
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  for (GLuint i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(2 + i);
    glVertexAttribPointer(
        2 + i, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(offset + static_cast<GLsizeiptr>(i * sizeof(Vec4))));
    glVertexAttribDivisor(2 + i, 1);
  }
}

// Points the particle attributes at the instances from byte `offset`.
void ParticleAttributes(GLsizeiptr offset) {
  // Moves only the pointers; QuadVao has already enabled locations 1 and 2 and set their divisors.
  for (GLuint i = 0; i < 2; ++i) {
    glVertexAttribPointer(
        1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
        reinterpret_cast<const void*>(offset + static_cast<GLsizeiptr>(i * sizeof(Vec4))));
  }
}

}  // namespace render_detail

GpuMesh* Renderer::Impl::Upload(const Mesh& mesh) {
  auto it = meshes.find(mesh.get());
  if (it != meshes.end()) {
    GpuMesh& g = it->second;
    if (g.revision != mesh->revision) WriteMesh(g, *mesh);
    return &g;
  }
  GpuMesh g;
  g.source = mesh;
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  // Attribute pointers capture the buffer bound when they are set, so the instance buffer has to
  // replace the vertex buffer here.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  InstanceAttributes(0);
  glBindVertexArray(0);
  // Moved into the map before filling; references to unordered_map elements survive later
  // insertions, so the returned pointer stays valid until the entry is erased.
  GpuMesh& added = meshes.emplace(mesh.get(), std::move(g)).first->second;
  WriteMesh(added, *mesh);
  return &added;
}

void Renderer::Impl::WriteMesh(GpuMesh& g, const MeshData& mesh) {
  ++uploads;
  g.revision = mesh.revision;
  g.slots = mesh.submeshes;
  const Vec3 size = mesh.boundsMax - mesh.boundsMin;
  // A 10 x 1 x 4 box is flat (1 < 2.5); a cube is not.
  g.flat = size.y < 0.25f * std::max(size.x, size.z);
  // A mesh without submeshes becomes one slot over all its indices.
  if (g.slots.empty()) g.slots.push_back({0, static_cast<std::uint32_t>(mesh.indices.size())});
  g.far = nullptr;
  if (!mesh.farModel.empty() && mesh.farPixelsPerUnit > 0) {
    g.far = MeshCatalogue::Intern(mesh.farModel);
    g.farPixels2 = mesh.farPixelsPerUnit * mesh.farPixelsPerUnit;
  }
  // Flat-shaded models repeat each corner once per triangle: share equal
  // corners so that the driver's vertex cache shades each only once.
  std::vector<float> vertices;
  vertices.reserve(mesh.positions.size() * 6);
  std::vector<std::uint32_t> indices;
  indices.reserve(mesh.indices.size());
  {
    struct Key {
      float v[6];
      // Exact comparison of position and normal, so corners on a hard edge stay apart: a
      // flat-shaded cube goes from 36 corners to 24, not 8.
      bool operator==(const Key& o) const { return std::equal(v, v + 6, o.v); }
    };
    struct Hash {
      std::size_t operator()(const Key& k) const {
        std::size_t h = 1469598103934665603ull;
        for (float f : k.v) h = (h ^ std::hash<float>()(f)) * 1099511628211ull;
        return h;
      }
    };
    std::unordered_map<Key, std::uint32_t, Hash> shared;
    std::vector<std::uint32_t> remap(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
      const Vec3 p = mesh.positions[i];
      // Positions without a normal are lit as if facing up.
      const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : vec3::up;
      const Key key{{p.x, p.y, p.z, n.x, n.y, n.z}};
      auto [it, added] = shared.try_emplace(key, static_cast<std::uint32_t>(vertices.size() / 6));
      if (added) vertices.insert(vertices.end(), std::begin(key.v), std::end(key.v));
      remap[i] = it->second;
    }
    // The number and order of indices stay the same, so the slots' ranges still hold. An index
    // past the positions becomes 0, which keeps it from reading beyond the vertex buffer.
    for (std::uint32_t i : mesh.indices) indices.push_back(i < remap.size() ? remap[i] : 0);
  }
  // The index buffer is part of the vertex array's state.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // A non-zero revision marks data that has changed before and may change again.
  const GLenum usage = mesh.revision ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), usage);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               usage);
  glBindVertexArray(0);
}

void Renderer::Impl::DropUnused() {
  bool dropped = false;
  for (auto it = meshes.begin(); it != meshes.end();) {
    // A count of one means that only this map entry still holds the mesh.
    if (it->second.source.use_count() > 1) {
      ++it;
      continue;
    }
    // GpuMesh has no destructor that frees its GL objects, so this must come before the erase.
    Release(it->second);
    it = meshes.erase(it);
    dropped = true;
  }
  // The buckets point at the meshes: start them afresh.
  if (dropped) {
    buckets.clear();
    bucketIndex.clear();
  }
}

// Compares squares to avoid a root and a division. With unitPixels2 = 1000000 and farPixels2 = 400
// (20 pixels per unit), distance 50 gives 400 * 2500 = 1000000 and keeps the near model; distance
// 60 gives 1440000 and selects the far one.
const GpuMesh* Renderer::Impl::ForDistance(GpuMesh& near, float d2) {
  // One unit at distance d covers sqrt(unitPixels2) / d pixels.
  if (!near.far || unitPixels2 >= near.farPixels2 * d2) return &near;
  const Mesh& mesh = MeshCatalogue::Get(near.far);
  if (!mesh || mesh->indices.empty()) return &near;
  const GpuMesh* far = Upload(mesh);
  if (far->slots.size() == near.slots.size()) return far;
  if (!near.farReported)
    Log::Error("Model '{}': its far model '{}' has other slots ({} instead of {})",
               near.source->name, mesh->name, far->slots.size(), near.slots.size());
  near.farReported = true;
  return &near;
}

// The per-vertex corner sits at location 0 and the instance's Vec4s follow from location 1,
// tightly packed. The result is both stored in `vao` and returned.
GLuint Renderer::Impl::QuadVao(GLuint& vao, GLuint instanceBuffer, int instanceVec4s) {
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const auto stride = static_cast<GLsizei>(instanceVec4s * sizeof(Vec4));
  for (int i = 0; i < instanceVec4s; ++i) {
    const auto loc = static_cast<GLuint>(1 + i);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(i * sizeof(Vec4)));
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);
  return vao;
}

}  // namespace engine
