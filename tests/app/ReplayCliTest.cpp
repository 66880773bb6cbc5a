// hexcape --record and --replay: a recorded session plays back as it was,
// from its own starting files, and the options that cannot go together
// are refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using hexcape::testing::RunTool;
using hexcape::testing::TempDir;

// Resumes one character after each hit, so overlapping matches count as well: "aa" is found twice
// in "aaa".
int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(ReplayCli, ARecordedSessionPlaysBackFromItsOwnFiles) {
  TempDir dir;
  const std::string file = dir.File("session.replay");
  const auto recorded = RunTool("hexcape", {"--headless", "--autostart", "--frames", "400", "--seed",
                                            "4", "--record", file, "--data-dir", dir.File("data")});
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  ASSERT_TRUE(std::filesystem::exists(file));
  const auto saveBefore = std::filesystem::last_write_time(dir.File("data/settings.json"));
  // No --frames, --seed or --autostart here: the 400 frames and the start of level 1 must come out
  // of the recording. The recorded run's settings file must keep its write time through the
  // playback.
  const auto replayed = RunTool("hexcape", {"--headless", "--replay", file});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(Count(replayed.err, "Level 1 starts"), 1) << replayed.err;
  EXPECT_NE(replayed.err.find("Replayed 400 frames"), std::string::npos) << replayed.err;
  EXPECT_EQ(std::filesystem::last_write_time(dir.File("data/settings.json")), saveBefore);
}

TEST(ReplayCli, AReplayGoesAlone) {
  // The first element spells out its type because bare braces give the compiler nothing to deduce
  // the list's type from. Each set of options is refused with exit code 2, whereas a replay on its
  // own whose file is missing, as below, ends with 1.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--replay", "x.replay", "--record", "y.replay"},
        {"--replay", "x.replay", "--autostart"}, {"--replay", "x.replay", "--scene", "maze"}}) {
    const auto r = RunTool("hexcape", args);
    // args[2] is the option that clashes with --replay, which tells the cases apart in a failure
    // message.
    EXPECT_EQ(r.exitCode, 2) << args[2];
    EXPECT_EQ(Count(r.err, "\n"), 1) << r.err;
  }
  TempDir dir;
  const auto missing = RunTool("hexcape", {"--headless", "--replay", dir.File("none.replay")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(Count(missing.err, "\n"), 1) << missing.err;
}

}  // namespace
