// Object model costs of a maze-room-like hierarchy: a root with 6 children,
// each with 5 children (37 objects), about 100 components of a few trivial
// classes, built in one construction batch; and SetActive on a subtree.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"

namespace {

using engine::Component;

class Plain : public Component {};
class Counter : public Component {
 public:
  int enables = 0;

 protected:
  void OnEnable() override { ++enables; }
};
class Starter : public Component {
 public:
  bool started = false;

 protected:
  void Start() override { started = true; }
};
class Holder : public Component {
 public:
  engine::Ref<engine::GameObject> target;
  float values[6] = {};
};

constexpr int kSides = 6;
constexpr int kParts = 5;

// 37 objects, 102 components.
engine::GameObject& BuildRoom(engine::Scene& scene, int index) {
  engine::GameObject& root = scene.CreateObject("Room");
  root.transform().SetLocalPosition({float(index), 0, 0});
  root.AddComponent<Holder>();
  root.AddComponent<Plain>();
  root.AddComponent<Counter>();
  for (int s = 0; s < kSides; ++s) {
    engine::GameObject& side = scene.CreateObject("Side", &root.transform());
    side.SetTag("Side");
    side.AddComponent<Holder>().target = &root;
    side.AddComponent<Counter>();
    side.AddComponent<Plain>();
    side.AddComponent<Starter>();
    for (int p = 0; p < kParts; ++p) {
      engine::GameObject& part = scene.CreateObject("Part", &side.transform());
      part.AddComponent<Plain>();
      part.AddComponent<Counter>();
      if (p % 2 == 0) part.AddComponent<Holder>();
    }
  }
  return root;
}

// Seconds per room for building `rooms` rooms in one batch and running the
// first frame's hooks (`build`), or for destroying the scene (`teardown`).
void RunRooms(benchmark::State& state, bool timeBuild) {
  const int rooms = static_cast<int>(state.range(0));
  engine::Time::Reset();
  for (auto _ : state) {
    if (!timeBuild) state.PauseTiming();
    auto scene = std::make_unique<engine::Scene>("Bench");
    {
      engine::Scene::Batch batch(*scene);
      for (int i = 0; i < rooms; ++i) BuildRoom(*scene, i);
    }
    scene->RunStarts();
    scene->RunFixedUpdate();
    scene->RunUpdate();
    scene->RunLateUpdate();
    benchmark::DoNotOptimize(scene->objectCount());
    if (timeBuild) state.PauseTiming();
    else state.ResumeTiming();
    scene.reset();
    if (timeBuild) state.ResumeTiming();
  }
  state.counters["per_room"] = benchmark::Counter(double(rooms) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_RoomBuild(benchmark::State& state) { RunRooms(state, true); }
void BM_RoomTeardown(benchmark::State& state) { RunRooms(state, false); }
BENCHMARK(BM_RoomBuild)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RoomTeardown)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// SetActive false then true on one side (6 objects, 19 components) of a room
// among 1,000: the hook walk and bookkeeping of a subtree.
void BM_SubtreeSetActive(benchmark::State& state) {
  engine::Time::Reset();
  engine::Scene scene("Bench");
  {
    engine::Scene::Batch batch(scene);
    for (int i = 0; i < 1000; ++i) BuildRoom(scene, i);
  }
  scene.RunStarts();
  scene.RunFixedUpdate();
  scene.RunUpdate();
  scene.RunLateUpdate();
  engine::GameObject& side = scene.roots()[500]->GetChild(3).gameObject();
  for (auto _ : state) {
    side.SetActive(false);
    side.SetActive(true);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SubtreeSetActive)->Unit(benchmark::kNanosecond);

}  // namespace
