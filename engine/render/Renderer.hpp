// Renderer: draws a scene's RenderWorld with OpenGL 3.3 core. Repeated
// models are instanced (one vertex buffer per model, per-instance matrices
// and per-slot colours), lit by one directional light with hemisphere
// ambient and distance fog in the vertex shader; soft blob shadows under
// characters; camera-facing particles (additive for glowing materials,
// blended otherwise); see-through materials sorted back to front; boxes
// outside the view frustum are skipped; models with a far model
// (MeshData::farModel) are drawn as it where they cover few pixels. Needs a
// current GL context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderView.hpp"

namespace engine {

class Scene;

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;   // mesh slots drawn
  long long triangles = 0;  // of meshes, instances included
  int culled = 0;      // renderers outside the frustum
  int far = 0;         // renderers drawn as their model's far stand-in
  int particles = 0;
  int shadows = 0;
  int meshUploads = 0;  // meshes sent to the GPU (new or changed)
  int meshesHeld = 0;   // meshes on the GPU after the frame
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles shaders and creates buffers. False (with `error`) on failure.
  bool Init(std::string* error);

  // Draws `scene` seen from `view` into the bound framebuffer, `width` x
  // `height` pixels (clears it with the fog colour first).
  void Render(Scene& scene, const RenderView& view, int width, int height);

  // Draws the scene's live preview viewports (PreviewViewport) over what
  // the target holds, each into its widget's rect: `screenSize` is the
  // interface's screen in its units, `width` x `height` the target's pixels.
  // Call after the interface is drawn. The stats stay the main view's.
  void RenderPreviews(Scene& scene, Vec2 screenSize, int width, int height);

  // Share of the target's width and height the 3-D picture is drawn at
  // (0.25..1), stretched to the full size afterwards: the way to keep the
  // frame rate on slow (software) renderers. The UI is drawn at full size.
  float renderScale = 1;

  // Triangles handed to the driver between flushes of the opaque world (0:
  // no extra flushes; the first batch is a quarter of it, after a flush of
  // the clear). A software rasteriser only starts drawing at a flush:
  // flushing in batches lets its threads draw one batch while this thread
  // prepares the next.
  int flushTriangles = 4000;

  // Offscreen drawing (screenshots): binds a framebuffer of that size;
  // Render and UI drawing then go there until EndOffscreen.
  bool BeginOffscreen(int width, int height);
  // Reads the offscreen picture as RGBA rows from the top, then binds the
  // window's framebuffer again.
  std::vector<std::uint8_t> EndOffscreen();

  // Waits until the GPU has finished every command (frame timing: offscreen
  // swaps do not wait for rendering).
  void Finish();

  const RenderStats& stats() const { return stats_; }

 private:
  // Draws the objects on `layers` into the viewport at (x, y) from the
  // bottom left; `clear` clears colour and depth first, else depth only.
  struct Target {
    int x = 0, y = 0, width = 0, height = 0;
    std::uint32_t layers = ~0u;
    bool clear = true;
  };
  void DrawScene(Scene& scene, const RenderView& view, const Target& target);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

// The view `scene` asks for: its camera brain's (the live virtual camera,
// blends and noise included), else its main Camera, else a default looking
// down at the origin.
RenderView SceneView(Scene& scene);

// Writes RGBA rows (top first) to a PNG file. False, with an error line, on failure.
bool SavePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine
