// Scene costs: creating and destroying objects, and the per-component
// overhead of a frame.
#include <benchmark/benchmark.h>

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"

namespace {

using engine::Component;

class Spin : public Component {
 public:
  float angle = 0;

 protected:
  void Update() override { angle += 1.0f; }
};
class Health : public Component {
 public:
  int hp = 3;
};
class Tagger : public Component {
 protected:
  void Awake() override { gameObject().SetTag("NPC"); }
};

const engine::Prefab& Npc() {
  static const engine::Prefab& prefab = engine::PrefabCatalogue::Register("BenchNpc", [](engine::GameObject& root) {
    root.AddComponent<Spin>();
    root.AddComponent<Health>();
    root.AddComponent<Tagger>();
  });
  return prefab;
}

void BM_InstantiateAndDestroy10k(benchmark::State& state) {
  engine::Time::Reset();
  engine::SceneManager scenes;
  scenes.Load({});
  engine::FrameLoop loop(scenes);
  const engine::Prefab& prefab = Npc();
  for (auto _ : state) {
    engine::Scene& scene = scenes.scene();
    for (int i = 0; i < 10000; ++i) {
      scene.Instantiate(prefab, {float(i), 0, 0}, engine::QuatIdentity());
    }
    for (engine::Transform* root : scene.roots()) scene.Destroy(root->gameObject());
    loop.Step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_InstantiateAndDestroy10k)->Unit(benchmark::kMillisecond);

// One frame of 10,000 objects whose one component updates; the other two
// components of each object have no per-frame hook and must cost nothing.
void BM_Frame10kUpdatingComponents(benchmark::State& state) {
  engine::Time::Reset();
  engine::SceneManager scenes;
  scenes.Load([](engine::Scene& scene) {
    for (int i = 0; i < 10000; ++i) scene.Instantiate(Npc(), {float(i), 0, 0}, engine::QuatIdentity());
  });
  engine::FrameLoop loop(scenes);
  loop.Run(2);  // Start, and drop components without per-frame hooks
  for (auto _ : state) loop.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 10000);
  state.counters["ns_per_component"] =
      benchmark::Counter(double(state.iterations()) * 10000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame10kUpdatingComponents)->Unit(benchmark::kMicrosecond);

}  // namespace
