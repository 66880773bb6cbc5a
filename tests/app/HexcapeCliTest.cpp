/*
 * Runs the hexcape program as a child process and checks what its caller can see: the exit code,
 * the text on standard error and the files it leaves. Code 2 stands for a refused command line, 1
 * for a run that failed and 0 for success. A test checks the code, then searches r.err for
 * fragments, and uses the offsets found to check order or to prove that a line occurs once. Tests
 * that write files pass a TempDir of their own as the data folder, so no test depends on what
 * another left there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using hexcape::testing::RunTool;
using hexcape::testing::TempDir;

TEST(HexcapeCli, RunsTheHeadlessLoopForTheGivenFrames) {
  const auto r = RunTool("hexcape", {"--headless", "--frames", "30", "--seed", "7", "--data-dir",
                                     engine::DataFolder::Path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Ran 30 frames"), std::string::npos) << r.err;
}

// Every case must end before any work is done: nothing on standard output, and a single line on
// standard error that holds both the reason and the usage.
TEST(HexcapeCli, ABadCommandLineGetsOneUsageLineAndExitCodeTwo) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--frames", "many"},
           {"--no-such-option"},
           {"--seed"},
           {"--frames", "-3"},
           // Nothing is coerced into range: a seed past 2^64 - 1, a negative or empty one.
           {"--seed", "18446744073709551616"},
           {"--seed", std::string(3000, '9')},
           {"--seed", "-1"},
           {"--seed", ""},
           // An empty path would mean "none" (a screenshot never taken, the default folder).
           {"--screenshot", ""},
           {"--data-dir", ""},
           {"--assets", ""},
           {"--screen", "store"}}) {
    // The value is cut to 30 characters because one case is 3000 digits long, and the size is
    // checked first because --no-such-option and the bare --seed have no args[1].
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1].substr(0, 30) : ""));
    const auto r = RunTool("hexcape", args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("usage: hexcape"), std::string::npos) << r.err;
    // In each case args[0] is the option at fault, so the line has to name it.
    EXPECT_NE(r.err.find(args[0]), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

// Pins the exact wording of the range messages. NaN has a message of its own: it compares false
// with both 0 and 600, so it is neither below nor above the range.
TEST(HexcapeCli, TheUsageLineListsFramesAndRangesPrintInShortestForm) {
  struct Case {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--frames", "0"}, "--frames: '0' is out of range (1 to 2147483647)"},
      {{"--frames", "99999999999"}, "--frames: '99999999999' is out of range (1 to 2147483647)"},
      {{"--screenshot", "x.png", "--after", "700"}, "--after: '700' is out of range (0 to 600)"},
      {{"--screenshot", "x.png", "--after", "nan"}, "--after: expected a finite number"},
      {{"--seed", std::string(3000, '9')}, "is out of range (0 to 18446744073709551615)"},
  };
  for (const Case& c : cases) {
    const auto r = RunTool("hexcape", c.args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[--headless [--frames N]]"), std::string::npos) << r.err;
    // The seed of 3000 digits would break this limit by itself if it were echoed whole.
    EXPECT_LT(r.err.size(), 420u) << r.err;  // one line, long values cut short
  }
}

// A screenshot run renders offscreen on Mesa's software driver; its driver's
// allocations at exit are beyond LeakSanitizer (as in tests/render).
const std::vector<std::string> kOffscreen = {
    "SDL_VIDEODRIVER=offscreen", "LP_NUM_THREADS=2",
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1"};

// The two cases fail at different stages. /dev/full can be opened but refuses the data with "no
// space left", so that run fails on saving; the other has a good target but a color file whose
// template field is the number 3, so it fails on its assets.
TEST(HexcapeCli, AScreenshotThatCannotBeWrittenOrDrawnIsOneErrorLineAndExitCodeOne) {
  TempDir dir;
  // The whole asset folder is copied so that one file can be damaged without touching the source
  // tree, and so that this file is the one thing wrong.
  std::filesystem::copy(HEXCAPE_DATA_SOURCE_DIR, dir.File("assets"),
                        std::filesystem::copy_options::recursive);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool reads it.
  std::ofstream(dir.File("assets/colors/maze.json")) << "{\"template\": 3}";
  struct Case {
    std::string file, assets, said;
  } cases[] = {
      {"/dev/full", HEXCAPE_DATA_SOURCE_DIR, "/dev/full"},
      {dir.File("shot.png"), dir.File("assets"), "colors/maze.json: field 'template'"},
  };
  for (const Case& c : cases) {
    const auto r = RunTool("hexcape",
                           {"--scene", "maze", "--screenshot", c.file, "--after", "0", "--width",
                            "64", "--height", "64", "--data-dir", dir.path(), "--assets", c.assets},
                           "", kOffscreen);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const auto error = r.err.find("[error] ");
    ASSERT_NE(error, std::string::npos) << r.err;
    // Searching again from one past the first match shows there is no second error line. The next
    // check starts at the first match, so the expected text must come with the error and not in
    // earlier log output.
    EXPECT_EQ(r.err.find("[error] ", error + 1), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.said, error), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Saved"), std::string::npos) << r.err;
  }
}

TEST(HexcapeCli, HeadlessAutostartPlaysTheFirstLevelAndLogsItsFlow) {
  TempDir dir;
  const auto r = RunTool("hexcape", {"--headless", "--autostart", "--frames", "600", "--seed", "5",
                                     "--data-dir", dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  // The three finds give offsets into the log, and comparing them proves the order: settings
  // chosen, level populated, level started.
  const std::size_t chosen = r.err.find("Level 1: settings \"level-01\"");
  const std::size_t populated = r.err.find("Level populated: 1 player");
  const std::size_t started = r.err.find("Level 1 starts");
  // These are assertions because npos is the largest size_t: if the "starts" line were missing,
  // the comparison of populated with started would still hold.
  ASSERT_NE(chosen, std::string::npos) << r.err;
  ASSERT_NE(populated, std::string::npos) << r.err;
  ASSERT_NE(started, std::string::npos) << r.err;
  EXPECT_LT(chosen, populated);
  EXPECT_LT(populated, started);
  EXPECT_NE(r.err.find("Ran 600 frames"), std::string::npos) << r.err;
}

TEST(HexcapeCli, HeadlessAutostartPlaysTheArena) {
  TempDir dir;
  const auto r = RunTool("hexcape", {"--headless", "--scene", "arena", "--autostart", "--frames",
                                     "120", "--seed", "5", "--data-dir", dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("starts"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Ran 120 frames"), std::string::npos) << r.err;
}

TEST(HexcapeCli, EachSceneOptionNeedsItsSceneAndTheLevelOnesNoScreenshot) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--headless", "--autostart", "--scene", "maze"},
           {"--headless", "--export-level", "x.json", "--scene", "models"},
           {"--headless", "--export-level", "x.json", "--scene", "arena"},
           {"--export-level", "x.json", "--screenshot", "x.png"},
           {"--headless", "--screen", "won"}}) {
    // Each case has at least two arguments, so args[1] needs no size check here.
    SCOPED_TRACE(args[1]);
    const auto r = RunTool("hexcape", args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(HexcapeCli, ExportLevelWritesThePopulatedFirstLevelAndExits) {
  TempDir dir;
  const std::string file = dir.File("level.json");
  const auto r = RunTool(
      "hexcape", {"--headless", "--seed", "9", "--data-dir", dir.path(), "--export-level", file});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Ran 600 frames"), std::string::npos) << "it stops once exported";
  const auto text = engine::ReadFileText(file);
  ASSERT_TRUE(text.has_value());
  const nlohmann::json j = nlohmann::json::parse(*text);
  EXPECT_EQ(j["seed"], 9);
  EXPECT_EQ(j["level"], 1);
  EXPECT_EQ(j["settings"], "level-01");
  ASSERT_TRUE(j["entities"].is_array());
  EXPECT_EQ(j["entities"][0]["kind"], "player");
  // The same seed, the same level.
  const auto again = RunTool("hexcape", {"--headless", "--seed", "9", "--data-dir", dir.path(),
                                         "--export-level", dir.File("again.json")});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // Both sides are optionals and text is known to hold a value, so a missing or unreadable
  // again.json fails the comparison too.
  EXPECT_EQ(engine::ReadFileText(dir.File("again.json")), text);
}

// Three ways to fail after a valid command line, hence code 1 and not 2: a folder the test never
// creates, a device that takes no data, and a limit of 10 frames that runs out before the level is
// populated.
TEST(HexcapeCli, AnExportThatCannotBeWrittenOrWaitsTooLongIsOneErrorLineAndExitCodeOne) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--export-level", dir.File("missing/level.json")}, "missing/level.json"},
      {{"--export-level", "/dev/full"}, "/dev/full"},
      {{"--export-level", dir.File("late.json"), "--frames", "10"}, "not populated within 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    // The common arguments come first and those of the case are appended, so a case can add
    // --frames as well as its target.
    std::vector<std::string> args = {"--headless", "--seed", "3", "--data-dir", dir.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunTool("hexcape", args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const auto error = r.err.find("[error] ");
    ASSERT_NE(error, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[error] ", error + 1), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.said, error), std::string::npos) << r.err;
  }
  // The run that gave up waiting must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("late.json")));
}

}  // namespace
