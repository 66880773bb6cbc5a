/*
 * Generates one maze without a window and writes it as text. RunMazeTool settles the seed and
 * resets the clock, GenerateMaze loads the scene, initialises the grid and steps one frame, and an
 * exporter then reads the grid and level controller of that scene. The seed must be set before
 * GenerateMaze runs.
 */
#include "app/maze/MazeTool.hpp"

#include <cstdio>

#include "app/maze/MazeExport.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/scenes/MazeScene.hpp"

namespace game {

MazeSceneObjects GenerateMaze(engine::SceneManager& scenes, engine::FrameLoop& loop, int rows,
                              int columns, std::optional<float> eraseChance) {
  const MazeContent& content = DefaultMazeContent();
  MazeSceneObjects objects;
  scenes.Load(
      [&](engine::Scene& scene) {
        objects = BuildMazeScene(scene, content, true, MazeRooms::Layout);
      },
      "Maze");
  // Init carves with this chance, so an override has to land after the load has filled `objects`
  // and before Init.
  if (eraseChance) objects.grid->_chanceOfErasingTile = *eraseChance;
  objects.grid->Init(engine::Vec2(float(rows), float(columns)));
  // One frame a little longer than the fixed step: exactly one physics step.
  loop.Step(engine::Time::fixedDeltaTime() * 1.5f);
  return objects;
}

int RunMazeTool(const MazeToolOptions& options) {
  std::uint64_t seed = 0;
  if (options.seed) {
    seed = *options.seed;
  } else {
    engine::Random::SeedFromSystem();
    // One draw fills the upper 32 bits, another the lower.
    seed = (std::uint64_t(engine::Random::Next()) << 32) | engine::Random::Next();
  }
  // A drawn seed is set again here, so a run given the exported number starts from the same state.
  engine::Random::Seed(seed);
  engine::Time::Reset();

  engine::SceneManager scenes;
  engine::FrameLoop loop(scenes);
  MazeSceneObjects maze;
  try {
    maze = GenerateMaze(scenes, loop, options.rows, options.columns, options.eraseChance);
  } catch (const DataError& e) {
    std::fprintf(stderr, "hexcape-maze: %s\n", e.what());
    return 1;
  }
  std::string text = options.format == "svg" ? MazeToSvg(*maze.grid, *maze.level, seed)
                                             : MazeToJson(*maze.grid, *maze.level, seed);
  if (options.out.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Buffered output can fail as late as the flush, so its result decides the exit code.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // A failed write logs its own error line.
  return engine::WriteFileAtomic(options.out, text) ? 0 : 1;
}

}  // namespace game
