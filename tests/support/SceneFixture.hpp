// The smallest running game: a scene manager, a frame loop at a fixed step,
// and helpers to build objects and run frames.
#pragma once

#include <functional>
#include <string>

#include "engine/core/FrameLoop.hpp"
#include "engine/core/SceneManager.hpp"

namespace hexcape::testing {

class SceneFixture {
 public:
  explicit SceneFixture(engine::SceneManager::Builder builder = {}) : loop(scenes) {
    scenes.Load(std::move(builder), "Test");
  }
  engine::Scene& scene() { return scenes.scene(); }
  void Frames(int n, float step = 1.0f / 60.0f) { loop.Run(n, step); }
  // Runs frames until `seconds` of unscaled time have passed.
  void Seconds(float seconds, float step = 1.0f / 60.0f) {
    Frames(static_cast<int>(seconds / step + 0.5f), step);
  }

  engine::SceneManager scenes;
  engine::FrameLoop loop;
};

}  // namespace hexcape::testing
