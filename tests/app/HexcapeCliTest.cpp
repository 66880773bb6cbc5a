#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/DataFolder.hpp"
#include "tests/support/Process.hpp"

namespace {

using hexcape::testing::RunTool;

TEST(HexcapeCli, RunsTheHeadlessLoopForTheGivenFrames) {
  const auto r = RunTool("hexcape", {"--headless", "--frames", "30", "--seed", "7", "--data-dir",
                                     engine::DataFolder::Path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Ran 30 frames"), std::string::npos) << r.err;
}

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
           {"--assets", ""}}) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1].substr(0, 30) : ""));
    const auto r = RunTool("hexcape", args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("usage: hexcape"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(args[0]), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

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
    EXPECT_LT(r.err.size(), 400u) << r.err;
  }
}

}  // namespace
