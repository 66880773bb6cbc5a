// Navigation costs: building the mesh of a designer-sized and of a large hex
// maze, and one crowd update with agents walking from room to room.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavWorld.hpp"
#include "tests/support/HexMaze.hpp"

namespace {

using hexcape::testing::HexMaze;

// Arguments: columns, rows, worker threads (0: the default).
void BM_NavMeshBuildMaze(benchmark::State& state) {
  const HexMaze maze =
      HexMaze::Random(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 7);
  const engine::NavGeometry geometry = maze.Geometry();
  engine::NavMeshBuildSettings settings = hexcape::testing::MazeAgentSettings();
  settings.maxThreads = static_cast<int>(state.range(2));
  int polygons = 0, tiles = 0;
  for (auto _ : state) {
    auto mesh = engine::BuildNavMesh(geometry, settings);
    if (!mesh) {
      state.SkipWithError("build failed");
      return;
    }
    polygons = mesh->polygonCount();
    tiles = mesh->tileCount();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["triangles"] = static_cast<double>(geometry.triangleCount());
  state.counters["polygons"] = polygons;
  state.counters["tiles"] = tiles;
}
BENCHMARK(BM_NavMeshBuildMaze)
    ->Args({14, 6, 0})
    ->Args({50, 50, 0})
    ->Args({14, 6, 1})
    ->Args({50, 50, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One crowd update (steering, avoidance, path requests, write-back) of N
// agents in a 20 x 20 maze, each walking to a random room and then another.
void BM_NavCrowdUpdate(benchmark::State& state) {
  engine::Time::Reset();
  const int count = static_cast<int>(state.range(0));
  const HexMaze maze = HexMaze::Random(20, 20, 11, 0.3f);
  engine::SceneManager scenes;
  scenes.Load({});
  engine::Scene& scene = scenes.scene();
  auto& surface = scene.CreateObject("Navigation").AddComponent<engine::NavMeshSurface>();
  surface.settings = hexcape::testing::MazeAgentSettings();
  surface.extraGeometry = maze.Geometry();
  if (!surface.Build()) {
    state.SkipWithError("build failed");
    return;
  }
  std::mt19937 rng(3);
  const int rooms = maze.columns * maze.rows;
  auto room = [&] { return maze.Center(static_cast<int>(rng() % static_cast<unsigned>(rooms))); };
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    engine::GameObject& o = scene.CreateObject("Walker");
    o.transform().SetPosition(room());
    auto& agent = o.AddComponent<engine::NavMeshAgent>();
    agent.radius = 0.2f;
    agent.height = 1.0f;
    agent.avoidance = static_cast<engine::NavAvoidance>(state.range(1));
    agents.push_back(&agent);
  }
  engine::NavWorld& world = scene.GetSystem<engine::NavWorld>();
  auto keepWalking = [&] {
    for (engine::NavMeshAgent* a : agents) {
      if (!a->hasPath()) a->SetDestination(room());
    }
  };
  constexpr float kStep = 1.0f / 60.0f;
  for (int i = 0; i < 120; ++i) {  // past the first burst of path requests
    keepWalking();
    world.PostUpdate(kStep);
  }
  for (auto _ : state) {
    keepWalking();
    world.PostUpdate(kStep);
  }
  int moving = 0;
  for (engine::NavMeshAgent* a : agents) moving += glm::length(a->velocity()) > 0.1f;
  state.counters["moving"] = moving;
}
// Arguments: agents, avoidance quality (NavAvoidance: 0 none ... 2 medium, the default ... 4 high).
BENCHMARK(BM_NavCrowdUpdate)
    ->Args({20, 2})
    ->Args({200, 2})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({200, 4})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
