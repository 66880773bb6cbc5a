// FrameLoop: runs frames of the current scene in the documented order:
//   input -> Start -> (FixedUpdate, physics step) per elapsed fixed step ->
//   Update -> delayed calls and routines -> post-update systems (navigation,
//   tweens) -> LateUpdate -> camera brain -> render -> end-of-frame
//   destruction and scene reload.
// Driven by the real clock (Step with measured time) or by a fixed step.
#pragma once

#include <functional>

#include "engine/core/SceneManager.hpp"

namespace engine {

class FrameLoop {
 public:
  explicit FrameLoop(SceneManager& scenes) : scenes_(scenes) {}

  // Called at the start of each frame (poll input) and before the
  // end-of-frame phase (draw). Either may be empty.
  std::function<void()> onInput;
  std::function<void(Scene&)> onRender;

  // One frame that took `unscaledSeconds` of real time.
  void Step(float unscaledSeconds);
  // `frames` frames of `step` seconds each (headless runs).
  void Run(int frames, float step = 1.0f / 60.0f);

 private:
  SceneManager& scenes_;
  double accumulator_ = 0;
};

}  // namespace engine
