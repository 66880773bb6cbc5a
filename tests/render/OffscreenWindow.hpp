// A small window on SDL's offscreen driver for the render tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderView.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/UiRenderer.hpp"
#include "engine/render/Window.hpp"

namespace hexcape::testing {

inline std::unique_ptr<engine::Window> OpenOffscreenWindow(int width, int height,
                                                           bool pauseTimeWhenAway = true) {
  engine::WindowOptions o;
  o.pauseTimeWhenAway = pauseTimeWhenAway;
  o.width = width;
  o.height = height;
  o.vsync = false;
  o.allowOffscreen = true;
  std::string error;
  auto w = engine::Window::Open(o, &error);
  EXPECT_TRUE(w) << error;
  return w;
}

// An offscreen window with the scene and interface renderers: pictures of a
// scene as the game draws them.
struct OffscreenPainter {
  std::unique_ptr<engine::Window> window;
  engine::Renderer renderer;
  engine::UiRenderer ui;
  int width = 0, height = 0;

  // False, with the reason as a test failure, when any of them cannot start.
  bool Open(int w, int h) {
    width = w;
    height = h;
    window = OpenOffscreenWindow(w, h);
    std::string error;
    const bool ready = window && renderer.Init(&error) && ui.Init(*window, &error);
    EXPECT_TRUE(ready) << error;
    return ready;
  }
  // The scene through `view`, with its interface: RGBA rows.
  std::vector<std::uint8_t> Draw(engine::Scene& scene, const engine::RenderView& view) {
    EXPECT_TRUE(renderer.BeginOffscreen(width, height));
    renderer.Render(scene, view, width, height);
    ui.Draw(scene, engine::Vec2(float(width), float(height)));
    return renderer.EndOffscreen();
  }
  std::vector<std::uint8_t> Draw(engine::Scene& scene) {
    return Draw(scene, engine::SceneView(scene));
  }
};

}  // namespace hexcape::testing
