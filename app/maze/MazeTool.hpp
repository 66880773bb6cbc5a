// The maze export tool behind app/hexcape-maze: generates one maze headless
// (creation, carving, GridIsDone and the first physics step's wall merge)
// and writes it as JSON or SVG.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class FrameLoop;
class SceneManager;
}  // namespace engine

namespace game {

struct MazeSceneObjects;

struct MazeToolOptions {
  int rows = 6;                       // level settings' gridSize.x
  int columns = 14;                   // gridSize.y: entrance to exit
  std::optional<float> eraseChance;   // none: the designer's value
  std::optional<std::uint64_t> seed;  // none: drawn from the system
  std::string format = "json";        // "json" or "svg"
  std::string out;                    // "" = standard output
};

// Builds a maze scene of layout rooms (see MazeRooms) in `scenes`, runs
// Grid.Init and one frame holding the first physics step. Returns the
// scene's maze objects.
MazeSceneObjects GenerateMaze(engine::SceneManager& scenes, engine::FrameLoop& loop, int rows,
                              int columns, std::optional<float> eraseChance);

// Runs the tool; returns the process exit code (0, or 1 on a data or
// output error, with one error line on stderr).
int RunMazeTool(const MazeToolOptions& options);

}  // namespace game
