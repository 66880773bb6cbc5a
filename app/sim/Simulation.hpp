// Simulation: levels played in a row by a bot, headless, through the real
// game scene, its save file and its reloads. Each level is left as a player
// leaves it (the results' "Continue"), so the save in the data folder holds
// every level played when the run ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/sim/FrameHistogram.hpp"
#include "game/data/LevelSettings.hpp"

namespace engine {
class Scene;
}

namespace game {

// One level as it was played.
struct SimLevel {
  std::uint64_t seed = 0;
  int level = 0;         // the level number shown
  std::string settings;  // the level asset's name
  bool won = false;
  int rating = 0;
  int reward = 0;      // money paid for the level (0 for a lost one)
  int moneyFound = 0;  // money picked up during play
  int hostages = 0;
  int rescued = 0;
  std::string cause;  // of a loss ("caught", "boss", "drowned", "abandoned"); empty for a win
  double seconds = 0;  // game time from Play to the end
  double detectedAt = -1;  // game time from Play to the first detection; -1: never
  std::int64_t frames = 0;
  std::int64_t residentKb = 0;  // the process's resident memory once the level was left
};

struct SimOptions {
  int levels = 1;
  std::uint64_t seed = 1;
  std::string bot = "careful";  // careful or random
  // Every level plays this asset instead of the session's lists.
  std::shared_ptr<const LevelSettings> only;
  bool arena = false;   // the hand-made arena's scene instead of the game's (`only` unused)
  std::string replays;  // "" = none; else one replay file per level in this folder
  std::string levelAsset;  // the file `only` was read from (kept in the replays)
  // Hash positions of the player and the guards every frame (determinism).
  bool hashPositions = false;
  // A level that lasts longer (menu and results included) stops the run.
  std::int64_t maxFramesPerLevel = 60 * 60 * 8;
  std::function<void(int levelsDone)> progress;
};

struct SimRun {
  std::vector<SimLevel> levels;
  FrameHistogram frameTimes;             // wall-clock cost of every frame
  std::uint64_t positionHash = 0;        // with SimOptions::hashPositions
  std::int64_t frames = 0;
  std::string error;  // the run stopped early: why
};

// The game scene; with `only`, every level plays that asset instead of the
// session's lists. With `arena`, the hand-made arena's scene.
std::function<void(engine::Scene&)> GameSceneBuilder(std::shared_ptr<const LevelSettings> only,
                                                     bool arena = false);

// Plays `options.levels` levels in the current data folder (engine::
// DataFolder) with the assets in use. Seeds the shared generator. Designer
// data errors are thrown as DataError.
SimRun PlayLevels(const SimOptions& options);

}  // namespace game
