// Maze generation: Grid.Init plus the first physics step (the wall merge),
// on designer-sized boards and two large ones. Reports the cost per room.
// BM_MazeLayout* is the same with the layout rooms the maze tool builds.
#include <benchmark/benchmark.h>

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "game/data/MazeData.hpp"
#include "game/maze/Grid.hpp"
#include "game/scenes/MazeScene.hpp"

namespace {

enum class Timed { Init, InitAndStep, StepOnly };

// Grid.Init, then (unless `Init` only) the frame holding the first physics
// step; `StepOnly` times that frame alone.
void RunMaze(benchmark::State& state, Timed timed, game::MazeRooms rooms = game::MazeRooms::Full) {
  const int rows = static_cast<int>(state.range(0));
  const int columns = static_cast<int>(state.range(1));
  const game::MazeContent& content = game::DefaultMazeContent();
  engine::Random::Seed(42);
  for (auto _ : state) {
    state.PauseTiming();
    auto scenes = std::make_unique<engine::SceneManager>();
    engine::FrameLoop loop(*scenes);
    game::MazeSceneObjects maze;
    scenes->Load([&](engine::Scene& s) { maze = game::BuildMazeScene(s, content, true, rooms); },
                 "Bench");
    engine::Time::Reset();
    state.ResumeTiming();

    if (timed == Timed::StepOnly) state.PauseTiming();
    maze.grid->Init(engine::Vec2(float(rows), float(columns)));
    if (timed == Timed::StepOnly) state.ResumeTiming();
    if (timed != Timed::Init) loop.Step(engine::Time::fixedDeltaTime() * 1.5f);

    state.PauseTiming();
    scenes.reset();
    state.ResumeTiming();
  }
  state.counters["rooms"] = rows * columns;
  // Seconds per room.
  state.counters["per_room"] =
      benchmark::Counter(double(rows * columns) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MazeInitAndFirstPhysicsStep(benchmark::State& state) {
  RunMaze(state, Timed::InitAndStep);
}
void BM_MazeInitOnly(benchmark::State& state) {
  RunMaze(state, Timed::Init);
}
void BM_MazeFirstStepOnly(benchmark::State& state) {
  RunMaze(state, Timed::StepOnly);
}

void BM_MazeLayoutInitAndFirstPhysicsStep(benchmark::State& state) {
  RunMaze(state, Timed::InitAndStep, game::MazeRooms::Layout);
}

// The designer's sizes (6 x 14 to 20 x 20) and two large boards.
void Boards(benchmark::internal::Benchmark* b) {
  b->Args({6, 14})
      ->Args({20, 20})
      ->Args({50, 50})
      ->Args({100, 100})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

BENCHMARK(BM_MazeInitOnly)->Apply(Boards);
BENCHMARK(BM_MazeFirstStepOnly)->Apply(Boards);
BENCHMARK(BM_MazeInitAndFirstPhysicsStep)->Apply(Boards);
// The tool's largest board too.
BENCHMARK(BM_MazeLayoutInitAndFirstPhysicsStep)->Apply(Boards)->Args({200, 200});

}  // namespace
