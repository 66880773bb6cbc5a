// Maze generation: Grid.Init plus the first physics step (the wall merge),
// on a designer-sized board and two large ones. Reports the cost per room.
#include <benchmark/benchmark.h>

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "game/content/MazeData.hpp"
#include "game/content/MazeTemplates.hpp"
#include "game/maze/Grid.hpp"

namespace {

void BM_MazeInitAndFirstPhysicsStep(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int columns = static_cast<int>(state.range(1));
  const game::MazeContent& content = game::DefaultMazeContent();
  engine::Random::Seed(42);
  for (auto _ : state) {
    state.PauseTiming();
    auto scenes = std::make_unique<engine::SceneManager>();
    engine::FrameLoop loop(*scenes);
    game::MazeSceneObjects maze;
    scenes->Load([&](engine::Scene& s) { maze = game::BuildMazeScene(s, content); }, "Bench");
    engine::Time::Reset();
    state.ResumeTiming();

    maze.grid->Init(engine::Vec2(float(rows), float(columns)));
    loop.Step(engine::Time::fixedDeltaTime() * 1.5f);

    state.PauseTiming();
    scenes.reset();
    state.ResumeTiming();
  }
  state.counters["rooms"] = rows * columns;
  state.counters["per_room_us"] = benchmark::Counter(double(rows * columns) * state.iterations() * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MazeInitAndFirstPhysicsStep)
    ->Args({6, 14})
    ->Args({50, 50})
    ->Args({100, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
