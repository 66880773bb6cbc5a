// Footprint of the light render and animation components, headless: 10,000
// objects, each with 3 mesh renderers (2 materials each), a particle system
// that does not play and a disabled animator, as a maze room's walls, lamps
// and doors carry them. Reports the cost per object of creating them in one
// batch (materials given as vectors, or with /1 as inline lists), of tearing
// the scene down, and of one frame once they exist.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MaterialList.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace {

constexpr int kObjects = 10000;

struct Assets {
  std::shared_ptr<const engine::AnimatorController> door =
      engine::AnimatorController::Load(std::string(HEXCAPE_DATA_SOURCE_DIR) + "/anim/Door.json");
  engine::MaterialRef a = engine::MakeMaterial("A", {0.8f, 0.2f, 0.2f, 1});
  engine::MaterialRef b = engine::MakeMaterial("B", {0.2f, 0.8f, 0.2f, 1});
  engine::MaterialRef glow = engine::MakeMaterial("Glow", {1, 0.9f, 0.5f, 1}, {1, 0.9f, 0.5f});
  engine::ParticleSettings settings = [] {
    engine::ParticleSettings s;
    s.looping = true;
    s.rateOverTime = 6;
    s.maxParticles = 8;
    return s;
  }();
};

const Assets& GetAssets() {
  static const Assets assets;
  return assets;
}

template <class List>
void BuildWith(engine::Scene& scene) {
  const Assets& as = GetAssets();
  engine::Scene::Batch batch(scene);
  for (int i = 0; i < kObjects; ++i) {
    engine::GameObject& o = scene.CreateObject("Wall");
    o.transform().SetLocalPosition({float(i % 100), 0, float(i / 100)});
    o.AddComponent<engine::MeshRenderer>("PlainWall", List{as.a, as.b});
    o.AddComponent<engine::MeshRenderer>("DoorFrame", List{as.b, as.a});
    o.AddComponent<engine::MeshRenderer>("AlarmLamp", List{as.a, as.b});
    o.AddComponent<engine::ParticleSystem>(as.settings).material = as.glow;
    o.AddComponent<engine::Animator>(as.door).SetEnabled(false);
  }
}

void Build(engine::Scene& scene) {
  BuildWith<std::vector<engine::MaterialRef>>(scene);
}

void PerObject(benchmark::State& state) {
  state.counters["per_object"] =
      benchmark::Counter(double(kObjects) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Creation, Awake and OnEnable of the whole batch.
void BM_RenderComponentsCreate10k(benchmark::State& state) {
  engine::Random::Seed(3);
  GetAssets();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<engine::Scene>("Bench");
    state.ResumeTiming();
    if (state.range(0) == 0) {
      Build(*scene);
    } else {
      BuildWith<engine::MaterialList>(*scene);
    }
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  PerObject(state);
}
BENCHMARK(BM_RenderComponentsCreate10k)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Destroying the scene that holds them.
void BM_RenderComponentsTeardown10k(benchmark::State& state) {
  engine::Random::Seed(3);
  GetAssets();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<engine::Scene>("Bench");
    Build(*scene);
    state.ResumeTiming();
    scene.reset();
  }
  PerObject(state);
}
BENCHMARK(BM_RenderComponentsTeardown10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame with all of them idle: lamps not playing, animators disabled.
void BM_RenderComponentsIdleFrame10k(benchmark::State& state) {
  engine::Random::Seed(3);
  engine::Time::Reset();
  engine::SceneManager scenes;
  scenes.Load(Build, "Bench");
  engine::FrameLoop loop(scenes);
  loop.Run(2);  // Start, and drop the hooks nobody overrides
  for (auto _ : state) loop.Step(1.0f / 60.0f);
  PerObject(state);
}
BENCHMARK(BM_RenderComponentsIdleFrame10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
