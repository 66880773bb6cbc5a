// Per-frame costs of the motion systems: tweens, animators, the camera brain.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/camera/CameraBrain.hpp"
#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tweens.hpp"

namespace {

void BM_Tweens1000Endless(benchmark::State& state) {
  engine::Time::Reset();
  engine::Scene scene;
  // The tweens' callbacks hold references to these elements, so the vector gets its full size
  // first and must not be resized while they run.
  std::vector<float> values(1000, 0.0f);
  for (float& v : values) {
    engine::Tweens::To(
        scene, [&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.5f)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  for (auto _ : state) {
    // Time is advanced by hand, one 60 Hz frame a pass, and only the post-update phase runs, so
    // the other phases of a frame stay out of the figure.
    engine::Time::BeginFrame(1.0f / 60);
    scene.RunPostUpdate();
  }
  benchmark::DoNotOptimize(values.data());
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Tweens1000Endless);

void BM_Animators200(benchmark::State& state) {
  engine::Time::Reset();
  engine::Scene scene;
  auto controller = engine::AnimatorController::Load(std::string(HEXCAPE_DATA_SOURCE_DIR) +
                                                     "/anim/Character.json");
  std::vector<engine::Animator*> animators;
  std::vector<engine::Subscription> subs;
  int events = 0;
  for (int i = 0; i < 200; ++i) {
    auto& a = scene.CreateObject("Npc").AddComponent<engine::Animator>(controller);
    for (const char* e : {"AttackStart", "Jump", "AttackEnd"})
      subs.push_back(a.RegisterEvent(e, [&] { ++events; }));
    animators.push_back(&a);
  }
  int frame = 0;
  for (auto _ : state) {
    engine::Time::BeginFrame(1.0f / 60);
    // One animator is steered per frame, in turn. The increment happens here, so the two lines
    // below see the raised count.
    engine::Animator& a = *animators[static_cast<std::size_t>(frame++ % 200)];
    // The value flips at each visit: animator 0 gets true at frame 1, false at 201 and true at
    // 401.
    a.SetBool("IsMoving", (frame / 200) % 2 == 0);
    // 7 and 200 share no factor, so the triggers reach every animator in time and return to the
    // same one after 1,400 frames.
    if (frame % 7 == 0) a.SetTrigger("Attack");
    scene.RunPostUpdate();
  }
  benchmark::DoNotOptimize(events);
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Animators200);

void BM_CameraBrainFiveCamerasWithNoise(benchmark::State& state) {
  engine::Time::Reset();
  engine::Scene scene;
  auto& player = scene.CreateObject("Player");
  auto profile =
      engine::NoiseProfile::Load(std::string(HEXCAPE_DATA_SOURCE_DIR) + "/camera/noise/Shake.json");
  for (int i = 0; i < 5; ++i) {
    auto& cam =
        scene.CreateObject("Cam" + std::to_string(i)).AddComponent<engine::VirtualCamera>(i);
    // All five cameras share one target, which this benchmark never moves, and one noise profile
    // loaded once outside the timed loop.
    cam.follow = &player;
    cam.lookAt = &player;
    cam.followOffset = engine::Vec3(0, 10, -6);
    cam.noise.profile = profile;
  }
  auto& brain = scene.GetSystem<engine::CameraBrain>();
  for (auto _ : state) {
    engine::Time::BeginFrame(1.0f / 60);
    scene.RunPostLateUpdate();
    benchmark::DoNotOptimize(brain.state());
  }
}
BENCHMARK(BM_CameraBrainFiveCamerasWithNoise);

}  // namespace
