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
           {"--frames", "many"}, {"--no-such-option"}, {"--seed"}, {"--frames", "-3"}}) {
    const auto r = RunTool("hexcape", args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("usage: hexcape"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

}  // namespace
