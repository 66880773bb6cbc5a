// A small window on SDL's offscreen driver for the render tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

}  // namespace hexcape::testing
