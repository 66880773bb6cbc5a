// The bots on the first level (no guards, one hostage): the careful bot
// frees the hostage and reaches the finish every time; the random one,
// wandering the same mazes, does worse.
#include <gtest/gtest.h>

#include "app/sim/Simulation.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/DataFolder.hpp"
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

}  // namespace
