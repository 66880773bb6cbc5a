/*
 * Prepares the engine from the launch options, loads the game scene and steps it for the requested
 * number of frames. The data folder override has to come first, because the log file's path is
 * taken from that folder; the random seed and the clock are set before the scene loads.
 */
#include "game/content/Launcher.hpp"

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/DataFolder.hpp"
#include "game/content/GameScene.hpp"

namespace game {

int Launch(const LaunchOptions& options) {
  if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);
  engine::Log::SetFile(engine::DataFolder::File("hexcape.log"));
  if (options.seed) {
    engine::Random::Seed(*options.seed);
  } else {
    engine::Random::SeedFromSystem();
  }
  if (!options.headless) {
    engine::Log::Info("The window is not built yet: running the headless loop for {} frames", options.frames);
  }

  engine::Time::Reset();
  engine::SceneManager scenes;
  scenes.Load(BuildGameScene, "Game");
  engine::FrameLoop loop(scenes);
  // Each frame counts as a fixed 1/60 s, so 600 frames make 10 s of game time.
  loop.Run(options.frames, 1.0f / 60.0f);
  engine::Log::Info("Ran {} frames ({:.1f} s of game time)", engine::Time::frameCount(), engine::Time::time());
  return 0;
}

}  // namespace game
