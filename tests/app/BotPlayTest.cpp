// The bots on the first level (no guards, one hostage): the careful bot
// frees the hostage and reaches the finish every time; the random one,
// wandering the same mazes, does worse. On a boss level the careful bot
// passes the sleeping boss out of the reach of its waking smash.
#include <gtest/gtest.h>

#include "app/sim/Simulation.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/DataFolder.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/LevelSettingsLoader.hpp"
#include "game/scenes/GameScene.hpp"
#include "tests/support/TempDir.hpp"

namespace {

int Wins(const char* bot, int& rescued) {
  int won = 0;
  rescued = 0;
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    hexcape::testing::TempDir dir;  // a fresh save a run
    engine::DataFolder::SetOverride(dir.path());
    engine::Log::Capture quiet;
    game::SimOptions o;
    o.seed = seed;
    o.bot = bot;
    const game::SimRun run = game::PlayLevels(o);
    EXPECT_TRUE(run.error.empty()) << run.error;
    for (const auto& l : run.levels) {
      won += l.won;
      rescued += l.rescued;
      EXPECT_EQ(l.level, 1);
    }
  }
  engine::DataFolder::SetOverride("");
  return won;
}

TEST(BotPlay, TheCarefulBotWinsTheFirstLevelMoreOftenThanTheRandomOne) {
  int carefulRescued = 0, randomRescued = 0;
  const int careful = Wins("careful", carefulRescued);
  const int random = Wins("random", randomRescued);
  EXPECT_EQ(careful, 4);
  EXPECT_EQ(carefulRescued, 4);
  EXPECT_LT(random, careful);
}

TEST(BotPlay, TheCarefulBotPassesTheSleepingBossOutOfItsReach) {
  game::RegisterGameTemplates();
  const auto boss = std::make_shared<const game::LevelSettings>(
      game::LoadLevelSettings(game::DataPath("levels/level-05.json")));
  ASSERT_TRUE(boss->bossLevel);
  // Seeds that walked up to the boss on their straight way to the finish.
  for (const std::uint64_t seed : {2, 5, 15}) {
    hexcape::testing::TempDir dir;
    engine::DataFolder::SetOverride(dir.path());
    engine::Log::Capture quiet;
    game::SimOptions o;
    o.seed = seed;
    o.only = boss;
    const game::SimRun run = game::PlayLevels(o);
    ASSERT_EQ(run.levels.size(), 1u) << run.error;
    EXPECT_NE(run.levels[0].cause, "boss") << "seed " << seed;
  }
  engine::DataFolder::SetOverride("");
}

}  // namespace
