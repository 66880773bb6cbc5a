// The whole game under load: levels played by the careful bot through the
// real game scene, headless, from the main menu through play and the
// results to the reload, as hexcape-sim plays them. The figure is the cost
// of one simulated frame; 60 s of a level is 3,600 of them. "Typical" is
// level-08 (6 x 8, a guard and two sentries, three hostages); the stress
// level is a 24 x 24 board with 200 guards (a third each wandering,
// spinning and standing) and 5 hostages.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/sim/Simulation.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/DataFolder.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/LevelSettingsLoader.hpp"
#include "game/scenes/GameScene.hpp"

namespace {

// A fresh folder for the save and the logs, removed with the benchmark.
struct Folder {
  Folder() {
    path = (std::filesystem::temp_directory_path() / "hexcape-simbench-XXXXXX").string();
    if (!mkdtemp(path.data())) path.clear();
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string File(const char* name) const { return path + "/" + name; }
  std::string path;
};

std::shared_ptr<const game::LevelSettings> Asset(const std::string& path) {
  game::RegisterGameTemplates();
  return std::make_shared<const game::LevelSettings>(game::LoadLevelSettings(path));
}

void SimulatedFrames(benchmark::State& state, std::shared_ptr<const game::LevelSettings> only) {
  Folder dir;
  engine::DataFolder::SetOverride(dir.path);
  engine::Log::Capture quiet;
  std::int64_t frames = 0;
  double seconds = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    game::SimOptions o;
    o.levels = 1;
    o.seed = seed++;
    o.only = only;
    const game::SimRun run = game::PlayLevels(o);
    frames += run.frames;
    for (const auto& l : run.levels) seconds += l.seconds;
  }
  engine::DataFolder::SetOverride("");
  // The loop's own wall-clock time a frame, in milliseconds.
  state.counters["frame_ms"] = benchmark::Counter(double(frames) / 1000.0,
                                                  benchmark::Counter::kIsRate |
                                                      benchmark::Counter::kInvert);
  state.counters["frames"] = double(frames) / double(state.iterations());
  state.counters["play_s"] = seconds / double(state.iterations());
}

void BM_SimulatedLevelTypical(benchmark::State& state) {
  SimulatedFrames(state, Asset(game::DataPath("levels/level-08.json")));
}

void BM_SimulatedLevelStress200Guards(benchmark::State& state) {
  Folder dir;
  const std::string path = dir.File("stress-200.json");
  std::ofstream(path) << R"({"gridSize": {"x": 24, "y": 24}, "npcAmount": 5,
    "randomizeEnemies": false, "rndEnemyAmount": 0, "rndEnemyPool": [],
    "enemyPreset": [{"entityPrefab": "Guard", "entityAmount": 68},
                    {"entityPrefab": "Sentry", "entityAmount": 66},
                    {"entityPrefab": "Brute", "entityAmount": 66}],
    "randomizePowerUps": false, "rndPowerUpAmount": 0, "rndPowerUpPool": [],
    "powerUpPreset": [], "bossLevel": false})";
  SimulatedFrames(state, Asset(path));
}

BENCHMARK(BM_SimulatedLevelTypical)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SimulatedLevelStress200Guards)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
