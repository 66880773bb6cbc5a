/*
 * Draws a scene through OpenGL in one pass per view: gather what the layers and frustum let
 * through, sort it into one instance array, upload that, then draw opaque meshes, blob shadows,
 * see-through slots and particles. Previews reuse the pass inside a widget's rectangle. The steps
 * share lists and buffers in Impl that each pass refills, so they must keep the order DrawScene
 * gives them. The offscreen pair reads a drawn picture back, and the free functions at the end
 * choose a scene's view and save pixels as a PNG.
 */
#include "engine/render/Renderer.hpp"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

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
#include "engine/render/PreviewViewport.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/render/RendererImpl.hpp"

namespace engine {

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because std::unique_ptr needs the full type to destroy it.
Renderer::~Renderer() = default;

void Renderer::Render(Scene& scene, const RenderView& view, int width, int height) {
  Impl& m = *impl_;
  const float scale = std::clamp(renderScale, 0.25f, 1.0f);
  const std::uint32_t layers = scene.GetSystem<RenderWorld>().mainViewLayers();
  // At full scale, or with no area to scale, the scene goes straight to the bound framebuffer.
  // Otherwise 1280x720 at scale 0.5 is drawn at 640x360 and stretched.
  if (scale >= 0.999f || width <= 0 || height <= 0) {
    DrawScene(scene, view, Target{0, 0, width, height, layers, true});
    return;
  }
  // Draw smaller into a framebuffer of our own, then stretch it over the target.
  const int w = std::max(1, static_cast<int>(std::lround(float(width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(float(height) * scale)));
  GLint target = 0;
  // Remembered before Bind replaces it, since the caller's target need not be framebuffer 0.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  m.scaled.Bind(w, h);
  DrawScene(scene, view, Target{0, 0, w, h, layers, true});
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.scaled.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  // Only colour is copied; the depth of the small picture stays behind in its own framebuffer.
  glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
}

namespace {

// Clears the target (its colour with `clearColor` when `clear`, else only
// its depth) and sets the depth and face state of the opaque world.
void BeginFrame(const Vec3& clearColor, int x, int y, int width, int height, bool clear) {
  glViewport(x, y, width, height);
  if (clear) {
    glClearColor(clearColor.x, clearColor.y, clearColor.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // glClear ignores the viewport, so the scissor confines the depth clear to this rectangle. It
    // stays on while the view is drawn, until DrawScene switches it off.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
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
  // glClear skips depth while the mask is off, and BeginFrame's full clear does not set the mask
  // first, so it must be left on here.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Let the world be drawn while the caller prepares the UI.
  if (flush) glFlush();
}

}  // namespace

void Renderer::DrawScene(Scene& scene, const RenderView& view, const Target& target) {
  Impl& m = *impl_;
  stats_ = {};
  const RenderWorld& world = scene.GetSystem<RenderWorld>();
  const Environment& env = world.environment;
  const Mat4 viewProjection =
      ProjectionMatrix(view, float(target.width) / float(std::max(target.height, 1))) *
      ViewMatrix(view);
  const Frustum frustum(viewProjection);

  // The clear goes to the driver at once: its rasteriser threads clear while
  // this thread gathers the frame.
  BeginFrame(env.fogColor, target.x, target.y, target.width, target.height, target.clear);
  if (flushTriangles > 0) glFlush();
  m.layers = target.layers;
  // Pixels covered by one unit at distance 1: a height of 1080 at 60 degrees gives 1080 / (2 *
  // 0.577), about 935.
  const float unitPixels =
      float(target.height) / (2 * std::tan(0.5f * view.fieldOfView * kDeg2Rad));
  m.unitPixels2 = unitPixels * unitPixels;
  // Gather fills the buckets, Stage flattens them into one array and UploadInstances sends it; the
  // draws below index that array, so the order is fixed.
  m.Gather(world, frustum, view.position, stats_);
  m.Stage();
  m.UploadInstances();
  m.UseMeshProgram(viewProjection, env, view.position);
  // The result is the number of opaque instances, which is also where the see-through ones begin
  // in the buffer.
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
  glDisable(GL_SCISSOR_TEST);
  EndFrame(flushTriangles > 0);
}

void Renderer::RenderPreviews(Scene& scene, Vec2 screenSize, int width, int height) {
  const RenderWorld* world = scene.FindSystem<RenderWorld>();
  if (!world || world->previews().empty() || screenSize.x <= 0 || screenSize.y <= 0) return;
  // DrawScene resets the counters on entry, so the main view's figures are put back after the
  // previews.
  const RenderStats mainStats = stats_;
  // Pixels per interface unit: a target 1920 wide for a screen 960 wide gives 2.
  const Vec2 perUnit = Vec2(float(width), float(height)) / screenSize;
  // A copy: drawing never changes the list, but a preview may go while it is read.
  const std::vector<PreviewViewport*> previews = world->previews();
  for (const PreviewViewport* preview : previews) {
    const std::optional<UiRect> rect = preview->ScreenRect(screenSize);
    if (!rect) continue;
    Target target;
    // With a scale of 2 and a target height of 1080, a rect from y 100 to 200 becomes 200 pixels
    // high, starting at row 1080 - 400 = 680.
    target.x = static_cast<int>(std::lround(rect->min.x * perUnit.x));
    target.width = static_cast<int>(std::lround(rect->size.x * perUnit.x));
    target.height = static_cast<int>(std::lround(rect->size.y * perUnit.y));
    // OpenGL counts rows from the bottom.
    target.y = height - static_cast<int>(std::lround(rect->max().y * perUnit.y));
    target.layers = preview->layerMask();
    // The widgets already drawn must show around the model, so only depth is cleared.
    target.clear = false;
    if (target.width > 0 && target.height > 0) DrawScene(scene, preview->view(), target);
  }
  // The last preview leaves the viewport on its own rectangle.
  glViewport(0, 0, width, height);
  stats_ = mainStats;
}

void Renderer::Impl::Gather(const RenderWorld& world, const Frustum& frustum, Vec3 eye,
                            RenderStats& stats) {
  // Clearing a vector keeps its capacity, so a steady scene gathers without allocating these lists
  // anew.
  for (Bucket& b : buckets) {
    b.instances.clear();
    b.byDistance.clear();
  }
  seeThrough.clear();
  shadows.clear();
  DropUnused();
  const int uploadsBefore = uploads;
  for (MeshRenderer* r : world.meshRenderers()) {
    if (!(layers & (1u << r->gameObject().layer()))) continue;
    const Transform& t = r->transform();
    // Handled before the mesh and culled by its own bounds, so the shadow still shows when the
    // mesh is absent or out of view. The small lift keeps it from sinking into ground at the
    // origin's height; the fourth component carries the radius.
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
    // Squared distance to the centre of the box orders just as the true distance would, without a
    // square root.
    const float d2 = glm::dot(center - eye, center - eye);
    GpuMesh* gpu = Upload(mesh);
    const GpuMesh* drawn = ForDistance(*gpu, d2);
    // Adds one when ForDistance picked a mesh other than the model's own.
    stats.far += drawn != gpu;
    AddSlots(*r, drawn, model, d2);
  }
  // The uploads counter keeps running across frames, so the difference is this pass's share.
  stats.meshUploads = uploads - uploadsBefore;
  stats.meshesHeld = static_cast<int>(meshes.size());
}

void Renderer::Impl::AddSlots(const MeshRenderer& r, const GpuMesh* gpu, const Mat4& model,
                              float d2) {
  const auto& materials = r.materials();
  const int slots = static_cast<int>(gpu->slots.size());
  for (int s = 0; s < slots; ++s) {
    // A renderer with fewer materials than slots repeats its last one.
    const MaterialRef& mat =
        materials.empty() ? nullptr : materials[std::min<std::size_t>(s, materials.size() - 1)];
    // An empty material hides just this slot; the others are still drawn.
    if (!mat || gpu->slots[s].indexCount == 0) continue;
    MeshInstance inst;
    SetRows(inst, model);
    inst.color = mat->color;
    inst.emission = Vec4(mat->emission, mat->unlit ? 1.0f : 0.0f);
    // Blending needs a back-to-front order across different models, so these bypass the buckets,
    // which group by mesh and slot.
    if (mat->transparent) {
      seeThrough.push_back({gpu, s, d2, inst});
      continue;
    }
    // The shift frees six low bits for the slot: slot 3 of a mesh at address A gives A * 64 + 3.
    // Slots 0 to 63 of one mesh therefore never share a key.
    const std::uint64_t key =
        (reinterpret_cast<std::uintptr_t>(gpu) << 6) ^ static_cast<std::uint64_t>(s);
    // The size before the push is the index the new bucket is about to get, so the push must
    // follow directly.
    auto [it, added] = bucketIndex.try_emplace(key, buckets.size());
    if (added) buckets.push_back({gpu, s, 0, {}});
    Bucket& b = buckets[it->second];
    // Buckets outlive a frame, so the first instance overwrites the old nearest distance instead
    // of competing with it.
    if (b.instances.empty() || d2 < b.nearest) b.nearest = d2;
    // Pairs the distance with the index the instance gets on the next line; sorting these pairs is
    // cheaper than moving whole instances.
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
    // These are pointers into the buckets, so no bucket may be added until the draws are done.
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
    // Pairs compare by distance and then by index, so equally distant instances keep the order
    // they were gathered in.
    std::sort(b->byDistance.begin(), b->byDistance.end());
    for (const auto& [d2, i] : b->byDistance) staging.push_back(b->instances[i]);
  }
  // Farthest first, because a blended surface has to find what lies behind it already drawn.
  std::sort(seeThrough.begin(), seeThrough.end(),
            [](const SeeThrough& a, const SeeThrough& b) { return a.distance2 > b.distance2; });
  // Placed after the opaque instances and in the same order as the list, which lets DrawSeeThrough
  // walk both together.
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
  // The environment stores the way the light travels; the shader gets the opposite direction,
  // toward the light.
  const Vec3 toLight = -SafeNormalize(env.lightDirection);
  glUniform3fv(mu.toLight, 1, &toLight[0]);
  glUniform3fv(mu.lightColor, 1, &env.lightColor[0]);
  glUniform3fv(mu.skyAmbient, 1, &env.skyAmbient[0]);
  glUniform3fv(mu.groundAmbient, 1, &env.groundAmbient[0]);
  glUniform3fv(mu.cameraPosition, 1, &eye[0]);
  // The floor avoids a division by zero when fog starts and ends at one distance. Fog from 30 to
  // 90 sends 30 and 1/60.
  const float fogRange = std::max(env.fogEnd - env.fogStart, 0.001f);
  glUniform2f(mu.fog, env.fogStart, 1.0f / fogRange);
  glUniform3fv(mu.fogColor, 1, &env.fogColor[0]);
}

void Renderer::Impl::DrawSlot(const GpuMesh& gpu, int slot, std::size_t first, std::size_t count,
                              RenderStats& stats) {
  // The vertex array records attribute pointers, and each pointer takes the buffer bound at that
  // moment, so both bindings come before InstanceAttributes. Its byte offset makes the draw's
  // instance 0 the one at `first`.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  InstanceAttributes(static_cast<GLsizeiptr>(first * sizeof(MeshInstance)));
  const MeshData::SubMesh& sm = gpu.slots[slot];
  // The index position is passed as a byte offset: a slot starting at index 36 begins at byte 144.
  glDrawElementsInstanced(
      GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
      reinterpret_cast<const void*>(std::size_t(sm.firstIndex) * sizeof(std::uint32_t)),
      static_cast<GLsizei>(count));
  ++stats.drawCalls;
  stats.instances += static_cast<int>(count);
  stats.triangles += static_cast<long long>(sm.indexCount / 3) * static_cast<long long>(count);
}

// Draws the buckets in staged order, cutting them into batches with a flush after each. With a
// limit of 4000 and 300 triangles per instance, the count starts at 3000, so 3 instances bring it
// to 3900 and one more to 4200, which flushes and restarts at 0. A limit of 0 draws each bucket
// whole and never flushes.
std::size_t Renderer::Impl::DrawOpaque(int flushTriangles, RenderStats& stats) {
  std::size_t first = 0;
  // The first batch is a quarter of the others, so that the rasteriser
  // threads start drawing soon.
  long long sinceFlush = flushTriangles * 3 / 4;
  for (const Bucket* b : order) {
    // At least 1, as it divides the room below even when a slot has fewer than three indices.
    const long long perInstance = std::max<long long>(b->mesh->slots[b->slot].indexCount / 3, 1);
    std::size_t left = b->instances.size();
    while (left > 0) {
      std::size_t count = left;
      if (flushTriangles > 0) {
        // Room for at least one instance is granted even when the batch is nearly full, so each
        // turn makes progress and the loop ends.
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
  // Six vertices make the two triangles of one shadow, repeated for each entry in the list.
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadows.size()));
  // See-through meshes come next and need the culling that BeginFrame set.
  glEnable(GL_CULL_FACE);
  ++stats.drawCalls;
  stats.shadows = static_cast<int>(shadows.size());
}

void Renderer::Impl::DrawSeeThrough(std::size_t first, RenderStats& stats) {
  if (seeThrough.empty()) return;
  glUseProgram(meshProgram);
  // One draw per instance keeps the distance order when neighbours use different meshes; `first`
  // advances in step with the staged array.
  for (const SeeThrough& s : seeThrough) DrawSlot(*s.mesh, s.slot, first++, 1, stats);
}

void Renderer::Impl::GatherParticles(const RenderWorld& world, const Frustum& frustum) {
  additive.clear();
  blended.clear();
  for (ParticleSystem* ps : world.particleSystems()) {
    if (!(layers & (1u << ps->gameObject().layer()))) continue;
    const auto& list = ps->particles();
    if (list.empty()) continue;
    const MaterialRef& mat = ps->material;
    // Any positive sum of emission sends the whole system to the additive group.
    const bool glow = mat && (mat->emission.x + mat->emission.y + mat->emission.z) > 0;
    auto& out = glow ? additive : blended;
    for (const auto& p : list) {
      if (!frustum.Intersects(p.position, Vec3(p.size))) continue;
      Vec4 c = p.color;
      // A material replaces the particle's colour and leaves it only the fade: material alpha 0.8
      // at particle alpha 0.5 gives 0.4. Emission is added to the colour and capped at 1.
      if (mat)
        c = Vec4(glm::min(Vec3(mat->color) + mat->emission, Vec3(1)), mat->color.w * p.color.w);
      out.push_back({Vec4(p.position, p.size), c});
    }
  }
}

void Renderer::Impl::DrawParticles(const RenderView& view, const Mat4& viewProjection,
                                   RenderStats& stats) {
  if (additive.empty() && blended.empty()) return;
  // The sprites share the view's axes in world space, so one pair of uniforms turns the whole
  // batch toward the viewer.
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
  // Room for both groups is made before either is written; the two writes then fill adjoining
  // ranges that meet at glowAt.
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
    // Adds light without dimming what is behind, so the order among glowing particles does not
    // matter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(additive.size()));
    // The vertex array keeps its pointers between frames, and the next blended draw expects to
    // read from the buffer's start.
    ParticleAttributes(0);
    ++stats.drawCalls;
  }
  glEnable(GL_CULL_FACE);
  stats.particles = static_cast<int>(count);
}

void Renderer::Finish() {
  // Blocks until the driver has completed the commands issued so far.
  glFinish();
}

bool Renderer::BeginOffscreen(int width, int height) {
  Impl& m = *impl_;
  if (width <= 0 || height <= 0) return false;
  m.capture.Bind(width, height);
  // Binding alone does not prove that the driver can draw into this framebuffer. On failure the
  // default one is bound again and the caller must not go on to EndOffscreen.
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
  // The size comes from the last BeginOffscreen, whose framebuffer must still be bound for the
  // read.
  const int w = m.capture.width, h = m.capture.height;
  std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Blending changes the stored alpha too: 0.5 drawn over 1 leaves 0.5 * 0.5 + 1 * 0.5 = 0.75.
  // Forcing 255 keeps the saved picture opaque.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // OpenGL's rows run bottom up.
  const std::size_t row = std::size_t(w) * 4;
  // Swaps rows from both ends inward; with 5 rows, 0 trades with 4 and 1 with 3, while the middle
  // one stays.
  for (int y = 0; y < h / 2; ++y) {
    std::swap_ranges(pixels.begin() + std::ptrdiff_t(y * row),
                     pixels.begin() + std::ptrdiff_t((y + 1) * row),
                     pixels.begin() + std::ptrdiff_t((h - 1 - y) * row));
  }
  return pixels;
}

RenderView SceneView(Scene& scene) {
  // A live virtual camera wins over the scene's main Camera, and a fixed view serves a scene with
  // neither.
  if (auto* brain = scene.FindSystem<CameraBrain>(); brain && brain->liveCamera()) {
    const CameraState& s = brain->state();
    RenderView v;
    v.position = s.position;
    v.rotation = s.rotation;
    v.fieldOfView = s.fieldOfView;
    // Replaces the default of 150; the near clip keeps RenderView's default.
    v.farClip = 400;
    return v;
  }
  if (auto* world = scene.FindSystem<RenderWorld>()) {
    if (Camera* camera = world->mainCamera()) return camera->view();
  }
  RenderView v;
  v.position = {0, 14, -12};
  // The negated position points from the camera to the world origin.
  v.rotation = LookRotation(-v.position);
  return v;
}

bool SavePng(const std::string& path, int width, int height,
             const std::vector<std::uint8_t>& rgba) {
  // The product is taken in size_t, so large pictures do not overflow int. A 2x2 picture needs 16
  // bytes; extra bytes are ignored.
  if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
    Log::Error("Screenshot {}: no picture to save", path);
    return false;
  }
  // Encoded in memory, then written crash-safely: only a regular file is
  // replaced, and a failed write or close is a failure.
  std::vector<std::uint8_t> png;
  // The encoder takes a plain function pointer, so the lambda captures nothing and reaches the
  // vector through the context argument.
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  // The last argument is the byte length of a row, here without padding.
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
