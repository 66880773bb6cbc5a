/*
 * Runs one frame of the current scene, banking its time and spending it in whole fixed steps.
 */
#include "engine/core/FrameLoop.hpp"

#include "engine/core/Time.hpp"

namespace engine {

void FrameLoop::Step(float unscaledSeconds) {
  Time::BeginFrame(unscaledSeconds);
  if (onInput) onInput();
  if (!scenes_.hasScene()) return;
  Scene& scene = scenes_.scene();

  scene.RunStarts();

  accumulator_ += Time::deltaTime();
  const double fixed = Time::fixedDeltaTime();
  // With 0.05 banked and a step of 0.02, two steps run and 0.01 carries over. The tolerance keeps
  // rounding from delaying a step that is due.
  while (accumulator_ + 1e-7 >= fixed) {
    accumulator_ -= fixed;
    Time::BeginFixedStep();
    scene.RunFixedUpdate();
    scene.RunPhysicsStep(static_cast<float>(fixed));
    Time::EndFixedStep();
  }
  // The tolerance can leave a tiny negative rest.
  if (accumulator_ < 0) accumulator_ = 0;

  scene.RunUpdate();
  scene.RunScheduler();
  scene.RunPostUpdate();
  scene.RunLateUpdate();
  scene.RunPostLateUpdate();
  if (onRender) onRender(scene);
  scene.RunEndOfFrame();
  scenes_.EndOfFrame();
}

void FrameLoop::Run(int frames, float step) {
  for (int i = 0; i < frames; ++i) Step(step);
}

}  // namespace engine
