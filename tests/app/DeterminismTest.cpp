// A seeded run played by the careful bot is the same run every time, in
// every build: the positions of the player, the guards and the hostages on
// every frame, the save it leaves and the analytics lines it sends (their
// wall-clock times aside) hash to one figure, fixed below for every preset.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/sim/Simulation.hpp"
#include "engine/core/Hash.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/AnalyticsLog.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "tests/support/TempDir.hpp"

namespace {

std::string Read(const std::string& path) { return engine::ReadFileText(path).value_or(""); }

struct Outcome {
  std::uint64_t hash = 0;
  std::size_t levels = 0;
  int won = 0;
};

// Two levels of seed 7 (the first won, the second with guards), in a fresh
// data folder.
Outcome Play() {
  hexcape::testing::TempDir dir;
  engine::DataFolder::SetOverride(dir.path());
  engine::Log::Capture quiet;
  game::SimOptions options;
  options.levels = 2;
  options.seed = 7;
  options.hashPositions = true;
  const game::SimRun run = game::PlayLevels(options);
  engine::AnalyticsLog::Instance().Flush();
  EXPECT_TRUE(run.error.empty()) << run.error;
  Outcome o;
  o.levels = run.levels.size();
  for (const auto& l : run.levels) o.won += l.won;
  o.hash = engine::Fnv1a(run.positionHash, Read(dir.File("save.bin")));
  std::istringstream lines(Read(dir.File(engine::AnalyticsLog::kFileName)));
  int sent = 0;
  for (std::string line; std::getline(lines, line); ++sent) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
    j.erase("time");
    o.hash = engine::Fnv1a(o.hash, j.dump());
  }
  EXPECT_GE(sent, 4) << "a start and an end a level, at least";
  return o;
}

TEST(Determinism, ASeededRunHashesTheSameEveryTimeAndInEveryBuild) {
  const Outcome first = Play();
  const Outcome second = Play();
  EXPECT_EQ(first.levels, 2u);
  EXPECT_GE(first.won, 1);
  EXPECT_EQ(first.hash, second.hash);
  // The figure of this run in the release and asan presets alike. A change
  // of the game's rules, data or the bot changes it: check the run, then
  // write the new figure here.
  EXPECT_EQ(first.hash, 0xd8184105b9375716ull) << std::hex << first.hash;
}

}  // namespace
