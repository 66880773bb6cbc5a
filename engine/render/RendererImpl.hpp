// Internals shared by the renderer's source files: the GPU-side data of a
// frame and Renderer::Impl, which owns the programs, buffers and targets.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Mesh.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class MeshRenderer;

namespace render_detail {

// ---------------------------------------------------------------- data

struct MeshInstance {
  Vec4 rows[3];  // affine model matrix, row by row
  Vec4 color;
  Vec4 emission;  // rgb, a = unlit
};
static_assert(sizeof(MeshInstance) == 5 * sizeof(Vec4));

struct ParticleInstance {
  Vec4 point;  // centre, size
  Vec4 color;
};

struct GpuMesh {
  Mesh source;  // keeps the data (and its address) alive
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::vector<MeshData::SubMesh> slots;
  bool flat = false;  // much wider than tall (floors, water, decals)
  std::uint64_t revision = 0;  // of the data uploaded
  // The far stand-in (MeshData::farModel) and the square of its pixels per unit.
  const MeshCatalogue::Model* far = nullptr;
  float farPixels2 = 0;
  bool farReported = false;  // a stand-in with other slots was logged
};

struct Bucket {
  const GpuMesh* mesh = nullptr;
  int slot = 0;
  float nearest = 0;  // squared distance of the closest instance
  std::vector<MeshInstance> instances;
  std::vector<std::pair<float, std::uint32_t>> byDistance;  // squared distance, index in instances
};

struct SeeThrough {
  const GpuMesh* mesh;
  int slot;
  float distance2;
  MeshInstance instance;
};

void SetRows(MeshInstance& inst, const Mat4& m);
void InstanceAttributes(GLsizeiptr offset);
// Points the particle attributes at the instances from byte `offset`.
void ParticleAttributes(GLsizeiptr offset);

}  // namespace render_detail

using namespace render_detail;

// ---------------------------------------------------------------- impl

struct Renderer::Impl {
  GLuint meshProgram = 0, shadowProgram = 0, particleProgram = 0;
  struct {
    GLint viewProjection, toLight, lightColor, skyAmbient, groundAmbient, cameraPosition, fog,
        fogColor;
  } mu{};
  GLint shadowViewProjection = -1, shadowStrength = -1;
  GLint particleViewProjection = -1, particleRight = -1, particleUp = -1;

  GLuint instanceVbo = 0;
  GLsizeiptr instanceCapacity = 0;
  GLuint quadVbo = 0;
  GLuint shadowVao = 0, shadowVbo = 0;
  GLsizeiptr shadowCapacity = 0;
  GLuint particleVao = 0, particleVbo = 0;
  GLsizeiptr particleCapacity = 0;

  // A framebuffer of our own with colour and depth.
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    // Binds it at that size (made or resized as needed).
    void Bind(int w, int h) {
      if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
      }
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      if (width == w && height == h) return;
      glBindRenderbuffer(GL_RENDERBUFFER, color);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
      width = w;
      height = h;
    }
    void Release() {
      if (!fbo) return;
      glDeleteFramebuffers(1, &fbo);
      GLuint buffers[] = {color, depth};
      glDeleteRenderbuffers(2, buffers);
    }
  };
  Target capture;  // screenshots
  Target scaled;   // drawing below full size

  std::unordered_map<const MeshData*, GpuMesh> meshes;
  std::unordered_map<std::uint64_t, std::size_t> bucketIndex;  // (mesh, slot) -> buckets
  std::vector<Bucket> buckets;
  std::vector<Bucket*> order;
  std::vector<MeshInstance> staging;
  std::vector<SeeThrough> seeThrough;
  std::vector<Vec4> shadows;
  std::vector<ParticleInstance> additive, blended;

  static void Release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  ~Impl() {
    for (auto& [_, m] : meshes) Release(m);
    GLuint buffers[] = {instanceVbo, quadVbo, shadowVbo, particleVbo};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {shadowVao, particleVao};
    glDeleteVertexArrays(2, vaos);
    capture.Release();
    scaled.Release();
    glDeleteProgram(meshProgram);
    glDeleteProgram(shadowProgram);
    glDeleteProgram(particleProgram);
  }

  // The mesh on the GPU, uploaded on first use and again after it changed
  // (a DynamicMesh); counts each upload in `uploads`.
  GpuMesh* Upload(const Mesh& mesh);
  void WriteMesh(GpuMesh& g, const MeshData& mesh);
  int uploads = 0;
  // Frees the meshes nothing but the renderer holds any more (the models of
  // an unloaded level, replaced catalogue models).
  void DropUnused();
  // `near`, or its far stand-in where one unit at squared distance `d2`
  // covers fewer pixels than it asks for.
  const GpuMesh* ForDistance(GpuMesh& near, float d2);
  // Square of the pixels one unit covers at unit distance in this pass.
  float unitPixels2 = 0;
  // Binds `buffer` with room for `needed` bytes, growing it or orphaning the
  // old storage so that the driver need not wait for the last frame.
  void Grow(GLuint buffer, GLsizeiptr& capacity, GLsizeiptr needed) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (needed > capacity) capacity = std::max<GLsizeiptr>(needed, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
  }
  // Grow, then copies `bytes` of `data` to the buffer's start.
  void Fill(GLuint buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
    Grow(buffer, capacity, bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
  }
  GLuint QuadVao(GLuint& vao, GLuint instanceBuffer, int instanceVec4s);

  std::uint32_t layers = ~0u;  // the layers this frame's pass draws

  // The steps of a frame, in the order DrawScene takes them.
  // Sorts the slots of the renderers in view into buckets and see-through
  // slots, and collects the blob shadows in view.
  void Gather(const RenderWorld& world, const Frustum& frustum, Vec3 eye, RenderStats& stats);
  // One instance per drawable slot of a renderer in view.
  void AddSlots(const MeshRenderer& r, const GpuMesh* gpu, const Mat4& model, float d2);
  // Lays the instances out in drawing order: buckets, then see-through slots.
  void Stage();
  // Copies the staged instances to the instance buffer.
  void UploadInstances();
  // Binds the mesh program with this frame's view, light and fog.
  void UseMeshProgram(const Mat4& viewProjection, const Environment& env, Vec3 eye);
  // Draws the buckets, flushing every `flushTriangles` (0: never); returns
  // the instances drawn.
  std::size_t DrawOpaque(int flushTriangles, RenderStats& stats);
  // Draws `count` staged instances from `first` of one slot of `gpu`.
  void DrawSlot(const GpuMesh& gpu, int slot, std::size_t first, std::size_t count,
                RenderStats& stats);
  void DrawShadows(const Mat4& viewProjection, float strength, RenderStats& stats);
  // Draws the see-through slots far to near; theirs are the instances from `first`.
  void DrawSeeThrough(std::size_t first, RenderStats& stats);
  // Particles in view: glowing ones add light, the others blend.
  void GatherParticles(const RenderWorld& world, const Frustum& frustum);
  void DrawParticles(const RenderView& view, const Mat4& viewProjection, RenderStats& stats);
};

}  // namespace engine
