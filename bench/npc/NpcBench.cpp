// A frame of a populated level with its guards and hostages at work: the
// sensors' searches and sight rays, wandering, spinning and turning, the
// combat timers, the physics step and the navigation crowd, headless. The
// level is a real maze populated by the level controller from the shipped
// templates (data/levels' guards: "Guard" wanders, "Sentry" spins, "Brute"
// stands); the game has started, so every agent is in the crowd. The
// player stands at the entrance on a layer no NPC searches, so that no
// guard ends the level: every frame is a patrol frame, searches included.
#include <benchmark/benchmark.h>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "game/data/LevelData.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using hexcape::testing::PlayerScene;

struct PopulatedLevel {
  PopulatedLevel(int rows, int columns, int guards, int hostages) {
    engine::Random::Seed(7);
    engine::Log::Capture quiet;  // a crowded board may lack rooms for some
    game::LevelSettings s;
    s.name = "bench";
    s.gridSize = engine::Vec2(float(rows), float(columns));
    s.npcAmount = hostages;
    const int kinds[3] = {guards - 2 * (guards / 3), guards / 3, guards / 3};
    const char* names[3] = {"Guard", "Sentry", "Brute"};
    for (int i = 0; i < 3; ++i)
      s.enemyPreset.push_back({engine::PrefabCatalogue::Find(names[i]), kinds[i]});
    game::LevelController& level = p.maze.level();
    level.SetDesignerValues(game::LoadLevelData(game::LevelDataPath()));
    p.maze.grid()._chanceOfErasingTile = 0;
    p.maze.grid().Init(s.gridSize);
    level.Init(s, 0);
    p.Seconds(0.6f);
    p.Play();
    if (game::PlayerController* player = level.player.get()) player->gameObject().SetLayer(14);
    p.Frames(30);
    for (const engine::Transform* root : p.scene().roots()) {
      const engine::GameObject& o = root->gameObject();
      placedGuards += o.GetComponent<game::EnemyMovementController>() != nullptr;
      placedHostages += o.GetComponent<game::HostageMovementController>() != nullptr;
    }
  }
  PlayerScene p;
  int placedGuards = 0, placedHostages = 0;
};

void BM_NpcLevelFrame(benchmark::State& state) {
  PopulatedLevel l(int(state.range(0)), int(state.range(1)), int(state.range(2)), 5);
  for (auto _ : state) l.p.Frames(1);
  state.counters["guards"] = l.placedGuards;
  state.counters["hostages"] = l.placedHostages;
}
// A level of the game's size, and a crowded one.
BENCHMARK(BM_NpcLevelFrame)->Args({6, 10, 10})->Args({24, 24, 200})->Unit(benchmark::kMillisecond);

}  // namespace
