#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/data/SoundData.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using hexcape::testing::RunTool;

TEST(HexcapeSoundCli, WritesEverySoundAndLoopAsAWavFile) {
  hexcape::testing::TempDir dir;
  const std::string out = dir.File("wav");
  const auto r = RunTool("hexcape-sound", {"--out", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    std::ifstream in(entry.path(), std::ios::binary);
    char head[12] = {};
    in.read(head, 12);
    EXPECT_EQ(std::string(head, 4), "RIFF") << entry.path();
    EXPECT_EQ(std::string(head + 8, 4), "WAVE") << entry.path();
    ++files;
  }
  EXPECT_GE(files, int(std::size(game::kSoundNames)) + 2 * 7 + 4);  // + power-ups, + loops
  EXPECT_TRUE(std::filesystem::exists(out + "/music-Alarm.wav"));
  EXPECT_NE(r.out.find("Footstep.wav"), std::string::npos) << r.out;
}

TEST(HexcapeSoundCli, AFolderThatCannotBeMadeIsOneErrorLine) {
  hexcape::testing::TempDir dir;
  std::ofstream(dir.File("taken")) << "a file";
  const auto r = RunTool("hexcape-sound", {"--out", dir.File("taken")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("hexcape-sound: "), std::string::npos) << r.err;
  const auto usage = RunTool("hexcape-sound", {});
  EXPECT_EQ(usage.exitCode, 2) << usage.err;
}

}  // namespace
