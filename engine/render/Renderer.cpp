#include "engine/render/Renderer.hpp"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

#include "engine/camera/CameraBrain.hpp"
#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderWorld.hpp"

namespace engine {

namespace {

// ---------------------------------------------------------------- shaders

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iEmission;  // rgb emission, a = 1 when unlit
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec2 uFog;  // start, 1 / (end - start)
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  vec3 n = normalize(vec3(dot(iRow0.xyz, aNormal), dot(iRow1.xyz, aNormal), dot(iRow2.xyz, aNormal)));
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = iColor.rgb * (ambient + uLightColor * max(dot(n, uToLight), 0.0));
  lit = mix(lit, iColor.rgb, iEmission.a) + iEmission.rgb;
  float fog = clamp((distance(world, uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
  vColor = vec4(mix(lit, uFogColor, fog), iColor.a);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kColorFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// A flat quad on the ground with a soft round edge.
constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iDisc;  // centre xyz, radius
uniform mat4 uViewProjection;
out vec2 vUv;
void main() {
  vUv = aCorner;
  vec3 world = iDisc.xyz + vec3(aCorner.x * iDisc.w, 0.0, aCorner.y * iDisc.w);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kShadowFragment = R"(#version 330 core
in vec2 vUv;
uniform float uStrength;
out vec4 oColor;
void main() {
  float d = dot(vUv, vUv);
  oColor = vec4(0.05, 0.04, 0.10, uStrength * (1.0 - smoothstep(0.25, 1.0, d)));
}
)";

// Camera-facing particle quads.
constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPoint;  // centre xyz, size
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aCorner;
  vColor = iColor;
  vec3 world = iPoint.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * iPoint.w);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
  // Fades to nothing at the rim (no discard: it would cost the rasteriser
  // its early depth test).
  float d = dot(vUv, vUv);
  oColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.45, 1.0, d)));
}
)";

GLuint Compile(GLenum type, const char* source, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = fmt::format("shader compile failed: {}", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vertex, const char* fragment, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = fmt::format("shader link failed: {}", log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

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

void SetRows(MeshInstance& inst, const Mat4& m) {
  for (int r = 0; r < 3; ++r) inst.rows[r] = Vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
}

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
  for (GLuint i = 0; i < 2; ++i) {
    glVertexAttribPointer(
        1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
        reinterpret_cast<const void*>(offset + static_cast<GLsizeiptr>(i * sizeof(Vec4))));
  }
}

}  // namespace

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

  ~Impl() {
    for (auto& [_, m] : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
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

  const GpuMesh* Upload(const Mesh& mesh);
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

const GpuMesh* Renderer::Impl::Upload(const Mesh& mesh) {
  auto it = meshes.find(mesh.get());
  if (it != meshes.end()) return &it->second;
  GpuMesh g;
  g.source = mesh;
  g.slots = mesh->submeshes;
  const Vec3 size = mesh->boundsMax - mesh->boundsMin;
  g.flat = size.y < 0.25f * std::max(size.x, size.z);
  if (g.slots.empty()) g.slots.push_back({0, static_cast<std::uint32_t>(mesh->indices.size())});
  // Flat-shaded models repeat each corner once per triangle: share equal
  // corners so that the driver's vertex cache shades each only once.
  std::vector<float> vertices;
  vertices.reserve(mesh->positions.size() * 6);
  std::vector<std::uint32_t> indices;
  indices.reserve(mesh->indices.size());
  {
    struct Key {
      float v[6];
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
    std::vector<std::uint32_t> remap(mesh->positions.size());
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
      const Vec3 p = mesh->positions[i];
      const Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : vec3::up;
      const Key key{{p.x, p.y, p.z, n.x, n.y, n.z}};
      auto [it, added] = shared.try_emplace(key, static_cast<std::uint32_t>(vertices.size() / 6));
      if (added) vertices.insert(vertices.end(), std::begin(key.v), std::end(key.v));
      remap[i] = it->second;
    }
    for (std::uint32_t i : mesh->indices) indices.push_back(i < remap.size() ? remap[i] : 0);
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  InstanceAttributes(0);
  glBindVertexArray(0);
  return &meshes.emplace(mesh.get(), std::move(g)).first->second;
}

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

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init(std::string* error) {
  Impl& m = *impl_;
  m.meshProgram = Link(kMeshVertex, kColorFragment, error);
  m.shadowProgram = m.meshProgram ? Link(kShadowVertex, kShadowFragment, error) : 0;
  m.particleProgram = m.shadowProgram ? Link(kParticleVertex, kParticleFragment, error) : 0;
  if (!m.particleProgram) return false;
  auto u = [&](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  m.mu = {u(m.meshProgram, "uViewProjection"),
          u(m.meshProgram, "uToLight"),
          u(m.meshProgram, "uLightColor"),
          u(m.meshProgram, "uSkyAmbient"),
          u(m.meshProgram, "uGroundAmbient"),
          u(m.meshProgram, "uCameraPosition"),
          u(m.meshProgram, "uFog"),
          u(m.meshProgram, "uFogColor")};
  m.shadowViewProjection = u(m.shadowProgram, "uViewProjection");
  m.shadowStrength = u(m.shadowProgram, "uStrength");
  m.particleViewProjection = u(m.particleProgram, "uViewProjection");
  m.particleRight = u(m.particleProgram, "uRight");
  m.particleUp = u(m.particleProgram, "uUp");

  glGenBuffers(1, &m.instanceVbo);
  glGenBuffers(1, &m.quadVbo);
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glGenBuffers(1, &m.shadowVbo);
  glGenBuffers(1, &m.particleVbo);
  m.QuadVao(m.shadowVao, m.shadowVbo, 1);
  m.QuadVao(m.particleVao, m.particleVbo, 2);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

void Renderer::Render(Scene& scene, const RenderView& view, int width, int height) {
  Impl& m = *impl_;
  const float scale = std::clamp(renderScale, 0.25f, 1.0f);
  if (scale >= 0.999f || width <= 0 || height <= 0) {
    DrawScene(scene, view, width, height);
    return;
  }
  // Draw smaller into a framebuffer of our own, then stretch it over the target.
  const int w = std::max(1, static_cast<int>(std::lround(float(width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(float(height) * scale)));
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  m.scaled.Bind(w, h);
  DrawScene(scene, view, w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.scaled.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
}

namespace {

// Clears the target with `clearColor` and sets the depth and face state of the opaque world.
void BeginFrame(const Vec3& clearColor, int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(clearColor.x, clearColor.y, clearColor.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The engine's fronts wind clockwise; the view's z flip keeps that on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
}

// Leaves the state the UI expects; `flush` hands the frame to the driver.
void EndFrame(bool flush) {
  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Let the world be drawn while the caller prepares the UI.
  if (flush) glFlush();
}

}  // namespace

void Renderer::DrawScene(Scene& scene, const RenderView& view, int width, int height) {
  Impl& m = *impl_;
  stats_ = {};
  const RenderWorld& world = scene.GetSystem<RenderWorld>();
  const Environment& env = world.environment;
  const Mat4 viewProjection =
      ProjectionMatrix(view, float(width) / float(std::max(height, 1))) * ViewMatrix(view);
  const Frustum frustum(viewProjection);

  m.Gather(world, frustum, view.position, stats_);
  m.Stage();
  BeginFrame(env.fogColor, width, height);
  m.UploadInstances();
  m.UseMeshProgram(viewProjection, env, view.position);
  const std::size_t opaque = m.DrawOpaque(flushTriangles, stats_);

  // The rest blends and leaves depth alone: blob shadows over the opaque
  // world and under everything see-through, then see-through slots, then particles.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  m.DrawShadows(viewProjection, env.shadowStrength, stats_);
  m.DrawSeeThrough(opaque, stats_);
  m.GatherParticles(world, frustum);
  m.DrawParticles(view, viewProjection, stats_);
  EndFrame(flushTriangles > 0);
}

void Renderer::Impl::Gather(const RenderWorld& world, const Frustum& frustum, Vec3 eye,
                            RenderStats& stats) {
  for (Bucket& b : buckets) {
    b.instances.clear();
    b.byDistance.clear();
  }
  seeThrough.clear();
  shadows.clear();
  for (MeshRenderer* r : world.meshRenderers()) {
    const Transform& t = r->transform();
    if (r->blobShadowRadius > 0) {
      const Vec3 p = t.position();
      const float radius = r->blobShadowRadius;
      if (frustum.Intersects(p, Vec3(radius, 0.05f, radius)))
        shadows.emplace_back(p.x, p.y + 0.03f, p.z, radius);
    }
    const Mesh& mesh = r->mesh();
    if (!mesh || mesh->indices.empty()) continue;
    const Mat4& model = t.localToWorldMatrix();
    Vec3 center, half;
    TransformBounds(model, mesh->boundsMin, mesh->boundsMax, center, half);
    if (!frustum.Intersects(center, half)) {
      ++stats.culled;
      continue;
    }
    AddSlots(*r, Upload(mesh), model, glm::dot(center - eye, center - eye));
  }
}

void Renderer::Impl::AddSlots(const MeshRenderer& r, const GpuMesh* gpu, const Mat4& model,
                              float d2) {
  const auto& materials = r.materials();
  const int slots = static_cast<int>(gpu->slots.size());
  for (int s = 0; s < slots; ++s) {
    // A renderer with fewer materials than slots repeats its last one.
    const MaterialRef& mat =
        materials.empty() ? nullptr : materials[std::min<std::size_t>(s, materials.size() - 1)];
    if (!mat || gpu->slots[s].indexCount == 0) continue;
    MeshInstance inst;
    SetRows(inst, model);
    inst.color = mat->color;
    inst.emission = Vec4(mat->emission, mat->unlit ? 1.0f : 0.0f);
    if (mat->transparent) {
      seeThrough.push_back({gpu, s, d2, inst});
      continue;
    }
    const std::uint64_t key =
        (reinterpret_cast<std::uintptr_t>(gpu) << 6) ^ static_cast<std::uint64_t>(s);
    auto [it, added] = bucketIndex.try_emplace(key, buckets.size());
    if (added) buckets.push_back({gpu, s, 0, {}});
    Bucket& b = buckets[it->second];
    if (b.instances.empty() || d2 < b.nearest) b.nearest = d2;
    b.byDistance.emplace_back(d2, static_cast<std::uint32_t>(b.instances.size()));
    b.instances.push_back(inst);
  }
}

void Renderer::Impl::Stage() {
  // Opaque buckets in order, each one's instances nearest first, so that the
  // depth test rejects hidden pixels before they are shaded.
  order.clear();
  std::size_t total = 0;
  for (Bucket& b : buckets) {
    if (b.instances.empty()) continue;
    order.push_back(&b);
    total += b.instances.size();
  }
  // Seen from above, upright models (walls, characters) hide parts of the
  // flat ones (floors, water) behind them: draw upright first, flat last,
  // nearest first among equals.
  std::sort(order.begin(), order.end(), [](const Bucket* a, const Bucket* b) {
    if (a->mesh->flat != b->mesh->flat) return !a->mesh->flat;
    return a->nearest < b->nearest;
  });
  staging.clear();
  staging.reserve(total + seeThrough.size());
  for (Bucket* b : order) {
    std::sort(b->byDistance.begin(), b->byDistance.end());
    for (const auto& [d2, i] : b->byDistance) staging.push_back(b->instances[i]);
  }
  std::sort(seeThrough.begin(), seeThrough.end(),
            [](const SeeThrough& a, const SeeThrough& b) { return a.distance2 > b.distance2; });
  for (const SeeThrough& s : seeThrough) staging.push_back(s.instance);
}

void Renderer::Impl::UploadInstances() {
  if (staging.empty()) return;
  Fill(instanceVbo, instanceCapacity, staging.data(),
       static_cast<GLsizeiptr>(staging.size() * sizeof(MeshInstance)));
}

void Renderer::Impl::UseMeshProgram(const Mat4& viewProjection, const Environment& env, Vec3 eye) {
  glUseProgram(meshProgram);
  glUniformMatrix4fv(mu.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  const Vec3 toLight = -SafeNormalize(env.lightDirection);
  glUniform3fv(mu.toLight, 1, &toLight[0]);
  glUniform3fv(mu.lightColor, 1, &env.lightColor[0]);
  glUniform3fv(mu.skyAmbient, 1, &env.skyAmbient[0]);
  glUniform3fv(mu.groundAmbient, 1, &env.groundAmbient[0]);
  glUniform3fv(mu.cameraPosition, 1, &eye[0]);
  const float fogRange = std::max(env.fogEnd - env.fogStart, 0.001f);
  glUniform2f(mu.fog, env.fogStart, 1.0f / fogRange);
  glUniform3fv(mu.fogColor, 1, &env.fogColor[0]);
}

void Renderer::Impl::DrawSlot(const GpuMesh& gpu, int slot, std::size_t first, std::size_t count,
                              RenderStats& stats) {
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  InstanceAttributes(static_cast<GLsizeiptr>(first * sizeof(MeshInstance)));
  const MeshData::SubMesh& sm = gpu.slots[slot];
  glDrawElementsInstanced(
      GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
      reinterpret_cast<const void*>(std::size_t(sm.firstIndex) * sizeof(std::uint32_t)),
      static_cast<GLsizei>(count));
  ++stats.drawCalls;
  stats.instances += static_cast<int>(count);
  stats.triangles += static_cast<long long>(sm.indexCount / 3) * static_cast<long long>(count);
}

std::size_t Renderer::Impl::DrawOpaque(int flushTriangles, RenderStats& stats) {
  std::size_t first = 0;
  long long sinceFlush = 0;
  for (const Bucket* b : order) {
    const long long perInstance = std::max<long long>(b->mesh->slots[b->slot].indexCount / 3, 1);
    std::size_t left = b->instances.size();
    while (left > 0) {
      std::size_t count = left;
      if (flushTriangles > 0) {
        const long long room = std::max<long long>(flushTriangles - sinceFlush, perInstance);
        count = std::min<std::size_t>(
            left, static_cast<std::size_t>(std::max<long long>(room / perInstance, 1)));
      }
      DrawSlot(*b->mesh, b->slot, first, count, stats);
      first += count;
      left -= count;
      sinceFlush += perInstance * static_cast<long long>(count);
      if (flushTriangles > 0 && sinceFlush >= flushTriangles) {
        glFlush();
        sinceFlush = 0;
      }
    }
  }
  return first;
}

void Renderer::Impl::DrawShadows(const Mat4& viewProjection, float strength, RenderStats& stats) {
  if (shadows.empty()) return;
  Fill(shadowVbo, shadowCapacity, shadows.data(),
       static_cast<GLsizeiptr>(shadows.size() * sizeof(Vec4)));
  glUseProgram(shadowProgram);
  glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform1f(shadowStrength, strength);
  glBindVertexArray(shadowVao);
  glDisable(GL_CULL_FACE);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadows.size()));
  glEnable(GL_CULL_FACE);
  ++stats.drawCalls;
  stats.shadows = static_cast<int>(shadows.size());
}

void Renderer::Impl::DrawSeeThrough(std::size_t first, RenderStats& stats) {
  if (seeThrough.empty()) return;
  glUseProgram(meshProgram);
  for (const SeeThrough& s : seeThrough) DrawSlot(*s.mesh, s.slot, first++, 1, stats);
}

void Renderer::Impl::GatherParticles(const RenderWorld& world, const Frustum& frustum) {
  additive.clear();
  blended.clear();
  for (ParticleSystem* ps : world.particleSystems()) {
    const auto& list = ps->particles();
    if (list.empty()) continue;
    const MaterialRef& mat = ps->material;
    const bool glow = mat && (mat->emission.x + mat->emission.y + mat->emission.z) > 0;
    auto& out = glow ? additive : blended;
    for (const auto& p : list) {
      if (!frustum.Intersects(p.position, Vec3(p.size))) continue;
      Vec4 c = p.color;
      if (mat)
        c = Vec4(glm::min(Vec3(mat->color) + mat->emission, Vec3(1)), mat->color.w * p.color.w);
      out.push_back({Vec4(p.position, p.size), c});
    }
  }
}

void Renderer::Impl::DrawParticles(const RenderView& view, const Mat4& viewProjection,
                                   RenderStats& stats) {
  if (additive.empty() && blended.empty()) return;
  const Vec3 right = view.rotation * vec3::right;
  const Vec3 up = view.rotation * vec3::up;
  glUseProgram(particleProgram);
  glUniformMatrix4fv(particleViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform3fv(particleRight, 1, &right[0]);
  glUniform3fv(particleUp, 1, &up[0]);
  glBindVertexArray(particleVao);
  glDisable(GL_CULL_FACE);
  // Blended particles first in the buffer, glowing ones after them.
  const std::size_t count = blended.size() + additive.size();
  const auto glowAt = static_cast<GLsizeiptr>(blended.size() * sizeof(ParticleInstance));
  Grow(particleVbo, particleCapacity, static_cast<GLsizeiptr>(count * sizeof(ParticleInstance)));
  glBufferSubData(GL_ARRAY_BUFFER, 0, glowAt, blended.data());
  glBufferSubData(GL_ARRAY_BUFFER, glowAt,
                  static_cast<GLsizeiptr>(additive.size() * sizeof(ParticleInstance)),
                  additive.data());
  if (!blended.empty()) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(blended.size()));
    ++stats.drawCalls;
  }
  if (!additive.empty()) {
    ParticleAttributes(glowAt);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(additive.size()));
    ParticleAttributes(0);
    ++stats.drawCalls;
  }
  glEnable(GL_CULL_FACE);
  stats.particles = static_cast<int>(count);
}

void Renderer::Finish() {
  glFinish();
}

bool Renderer::BeginOffscreen(int width, int height) {
  Impl& m = *impl_;
  if (width <= 0 || height <= 0) return false;
  m.capture.Bind(width, height);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Offscreen framebuffer of {}x{} is not supported", width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  glViewport(0, 0, width, height);
  return true;
}

std::vector<std::uint8_t> Renderer::EndOffscreen() {
  Impl& m = *impl_;
  const int w = m.capture.width, h = m.capture.height;
  std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // OpenGL's rows run bottom up.
  const std::size_t row = std::size_t(w) * 4;
  for (int y = 0; y < h / 2; ++y) {
    std::swap_ranges(pixels.begin() + std::ptrdiff_t(y * row),
                     pixels.begin() + std::ptrdiff_t((y + 1) * row),
                     pixels.begin() + std::ptrdiff_t((h - 1 - y) * row));
  }
  return pixels;
}

RenderView SceneView(Scene& scene) {
  if (auto* brain = scene.FindSystem<CameraBrain>(); brain && brain->liveCamera()) {
    const CameraState& s = brain->state();
    RenderView v;
    v.position = s.position;
    v.rotation = s.rotation;
    v.fieldOfView = s.fieldOfView;
    v.farClip = 400;
    return v;
  }
  if (auto* world = scene.FindSystem<RenderWorld>()) {
    if (Camera* camera = world->mainCamera()) return camera->view();
  }
  RenderView v;
  v.position = {0, 14, -12};
  v.rotation = LookRotation(-v.position);
  return v;
}

bool SavePng(const std::string& path, int width, int height,
             const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
    Log::Error("Screenshot {}: no picture to save", path);
    return false;
  }
  // Encoded in memory, then written crash-safely: only a regular file is
  // replaced, and a failed write or close is a failure.
  std::vector<std::uint8_t> png;
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    Log::Error("Screenshot {}: cannot encode the picture", path);
    return false;
  }
  std::string why;
  if (!WriteFileAtomic(path, std::span<const std::uint8_t>(png), why)) {
    Log::Error("Screenshot {}: cannot write the file ({})", path, why);
    return false;
  }
  return true;
}

}  // namespace engine
