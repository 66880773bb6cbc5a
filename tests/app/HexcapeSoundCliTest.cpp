/*
 * Runs the hexcape-sound and hexcape programs through RunTool and judges them by exit code, output
 * text and the files they leave. The first two tests cover the sound export, once succeeding and
 * once refused; the last starts the game under three sound setups and reads its log from the error
 * output. Each run that is given a path gets it from a fresh TempDir, so no test leans on
 * another's files.
 */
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
    // A WAV file opens with "RIFF", a four-byte size and "WAVE", so bytes 4 to 7 are left
    // unchecked. The zeroed buffer makes a file shorter than 12 bytes fail here instead of
    // comparing garbage.
    EXPECT_EQ(std::string(head, 4), "RIFF") << entry.path();
    EXPECT_EQ(std::string(head + 8, 4), "WAVE") << entry.path();
    ++files;
  }
  // A lower bound: 18 files beyond the named sounds. Further sounds can be added without touching
  // the test.
  EXPECT_GE(files, int(std::size(game::kSoundNames)) + 2 * 7 + 4);  // + power-ups, + loops
  EXPECT_TRUE(std::filesystem::exists(out + "/music-Alarm.wav"));
  EXPECT_NE(r.out.find("Footstep.wav"), std::string::npos) << r.out;
}

TEST(HexcapeSoundCli, AFolderThatCannotBeMadeIsOneErrorLine) {
  hexcape::testing::TempDir dir;
  // A plain file takes the name before the tool asks for a folder there. The temporary stream
  // closes at the end of this statement, so the file exists when the tool runs.
  std::ofstream(dir.File("taken")) << "a file";
  const auto r = RunTool("hexcape-sound", {"--out", dir.File("taken")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("hexcape-sound: "), std::string::npos) << r.err;
  // Wrong usage, here no arguments at all, has its own exit code 2, apart from the 1 of a run that
  // failed.
  const auto usage = RunTool("hexcape-sound", {});
  EXPECT_EQ(usage.exitCode, 2) << usage.err;
}

// The game in a window (offscreen) with SDL's dummy sound driver, with a
// sound driver that cannot open, and headless: sound or silence, never an
// error.
TEST(HexcapeSoundCli, TheGameHasSoundOrSaysInOneLineThatItIsSilent) {
  struct Case {
    bool headless;
    const char* driver;
    const char* said;
  } cases[] = {{false, "dummy", "[info] Sound: dummy at 44100 Hz"},
               {false, "no-such-driver", "[info] Sound: no audio device"},
               {true, "dummy", "[info] Sound: none in headless runs"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    hexcape::testing::TempDir dir;
    std::vector<std::string> args = {"--frames", "30",         "--autostart", "--seed",
                                     "3",        "--data-dir", dir.path()};
    if (c.headless) args.push_back("--headless");
    const auto r = RunTool("hexcape", args, "",
                           {"SDL_VIDEODRIVER=offscreen", "LP_NUM_THREADS=2",
                            std::string("SDL_AUDIODRIVER=") + c.driver,
                            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    // Looks for a second "Sound:" from one past the first. If there were none at all, npos + 1
    // wraps to 0 and this check passes, so the missing line is caught by the search for c.said
    // above.
    EXPECT_EQ(r.err.find("Sound:", r.err.find("Sound:") + 1), std::string::npos) << "one line";
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
  }
}

}  // namespace
