// hexcape-sim: levels played by a bot through the real game scene, with
// their report, the save they leave, and its one-line errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using hexcape::testing::RunTool;
using hexcape::testing::TempDir;
using json = nlohmann::ordered_json;

// A file that cannot be read becomes empty text, which json::parse rejects with an exception, so a
// missing report fails the test.
std::string Read(const std::string& path) { return engine::ReadFileText(path).value_or(""); }

// Returns the keys in the order of the text, which ordered_json preserves, so comparing them
// checks the layout of the report as well.
std::vector<std::string> Keys(const json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(HexcapeSimCli, PlaysLevelsInARowAndLeavesEachInTheSave) {
  TempDir dir;
  const auto r = RunTool("hexcape-sim", {"--levels", "2", "--seed", "1", "--data-dir", dir.path(),
                                         "--out", dir.File("report.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json report = json::parse(Read(dir.File("report.json")));
  EXPECT_EQ(Keys(report), (std::vector<std::string>{"bot", "levels", "sums", "frameTime"}));
  ASSERT_EQ(report["levels"].size(), 2u);
  const json& first = report["levels"][0];
  for (const char* key : {"level", "won", "rating", "reward", "moneyFound", "hostages", "rescued",
                          "cause", "seconds", "frames"})
    EXPECT_TRUE(first.contains(key)) << key;
  // The careful bot frees the first level's hostage and wins it.
  EXPECT_EQ(first["level"], 1);
  // With this seed the outcome is fixed, so rating and reward can be compared exactly. A won level
  // has no cause, which the report writes as null and does not leave out.
  EXPECT_EQ(first["won"], true);
  EXPECT_TRUE(first["cause"].is_null());
  EXPECT_EQ(first["rating"], 3);
  EXPECT_EQ(first["reward"], 100);
  EXPECT_GT(first["frames"].get<int>(), 60);
  EXPECT_EQ(report["levels"][1]["level"], 2);
  EXPECT_EQ(report["sums"]["levels"], 2);
  EXPECT_GT(report["frameTime"]["p99"].get<double>(), 0.0);

  // The save holds both levels: the number shown is past them.
  const auto save = RunTool("hexcape-save", {"print", dir.File("save.bin")});
  ASSERT_EQ(save.exitCode, 0) << save.err;
  const json record = json::parse(save.out);
  const int won = int(report["sums"]["won"]);
  // The number shown starts at 1 and rises by one for each level won: two wins give 3, one win
  // gives 2.
  EXPECT_EQ(record["levelDisplay"], 1 + won);
  int money = 0;
  // The save must hold the rewards and the money found of all levels played, with nothing lost
  // between one level and the next.
  for (const json& l : report["levels"]) money += l["reward"].get<int>() + l["moneyFound"].get<int>();
  EXPECT_EQ(record["money"], money);

  // The same seed plays the same levels; CSV has a row a level.
  TempDir again;
  const auto csv = RunTool("hexcape-sim", {"--levels", "2", "--seed", "1", "--data-dir",
                                           again.path(), "--out", again.File("report.csv")});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  std::istringstream rows(Read(again.File("report.csv")));
  std::string header, row;
  // The header is read off first, so the loop below meets one row for each level of the JSON
  // report, in the same order.
  std::getline(rows, header);
  EXPECT_EQ(header.rfind("seed,level,settings,won,", 0), 0u) << header;
  for (const json& l : report["levels"]) {
    ASSERT_TRUE(std::getline(rows, row));
    // The row must start with seed, level, settings and result. For seed 1, a first level won with
    // level-01 starts "1,1,level-01,true,"; the last comma makes sure that the whole field
    // matched.
    EXPECT_EQ(row.rfind("1," + std::to_string(l["level"].get<int>()) + "," +
                            l["settings"].get<std::string>() + "," +
                            (l["won"].get<bool>() ? "true" : "false") + ",",
                        0),
              0u)
        << row;
  }
}

TEST(HexcapeSimCli, SeedsInParallelProcessesReportWhatOneProcessDoes) {
  TempDir serial, parallel;
  // Both runs differ only in the number of jobs and in their folder, so any difference in the
  // levels comes from running them in parallel.
  auto run = [](const TempDir& dir, const char* jobs) {
    return RunTool("hexcape-sim", {"--levels", "1", "--seed", "3", "--seeds", "3", "--jobs", jobs,
                                   "--bot", "random", "--data-dir", dir.path(), "--out",
                                   dir.File("r.json")});
  };
  const auto a = run(serial, "1");
  const auto b = run(parallel, "3");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  json ja = json::parse(Read(serial.File("r.json")));
  json jb = json::parse(Read(parallel.File("r.json")));
  // Everything but the memory each process had.
  for (json* j : {&ja, &jb})
    for (json& l : (*j)["levels"]) {
      // Checked for a plausible size first, then removed, because memory use differs between
      // processes and would spoil the comparison below.
      EXPECT_GT(l["residentKb"].get<int>(), 1000);
      l.erase("residentKb");
    }
  ASSERT_EQ(ja["levels"].size(), 3u);
  // Arrays compare element by element, so the parallel run must also list its levels in the same
  // order as the serial one. Seeds count up from --seed: 3, 4, 5, which puts 5 at index 2.
  EXPECT_EQ(ja["levels"], jb["levels"]);
  EXPECT_EQ(ja["levels"][2]["seed"], 5);
  // Frame times vary from run to run, so only the number of frames is compared.
  EXPECT_EQ(jb["frameTime"]["frames"], ja["frameTime"]["frames"]);
}

// Each level's replay plays the run back up to that level's end, exactly:
// the game logs the same ends; another build's replay is refused.
TEST(HexcapeSimCli, ReplaysPlayTheLevelsBackAsTheyWerePlayed) {
  TempDir dir;
  const auto r = RunTool("hexcape-sim", {"--levels", "2", "--seed", "2", "--data-dir",
                                         dir.File("data"), "--replays", dir.File("replays"),
                                         "--out", dir.File("r.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json report = json::parse(Read(dir.File("r.json")));
  for (int level = 1; level <= 2; ++level) {
    const auto replay = RunTool(
        "hexcape", {"--headless", "--replay", dir.File("replays/level-000" + std::to_string(level) + ".replay")});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    // Levels count from 1 and the array from 0. The report supplies the end that the replayed game
    // has to log, won or lost.
    const json& l = report["levels"][level - 1];
    const std::string end = "Level " + std::to_string(l["level"].get<int>()) +
                            (l["won"].get<bool>() ? " won" : " lost");
    EXPECT_NE(replay.err.find(end), std::string::npos) << end << "\n" << replay.err;
  }
  std::string text = Read(dir.File("replays/level-0001.replay"));
  // The sought text, newline included, is 7 characters long, so at points to the first character
  // of the build's value. Starting at the newline keeps the match to the beginning of a line.
  const auto at = text.find("\nbuild ") + 7;
  // Swaps 16 characters for 16 others, so the rest of the replay stays as it was and only the
  // build differs.
  text.replace(at, 16, "0123456789abcdef");
  {
    std::ofstream(dir.File("other.replay")) << text;
  }
  const auto other = RunTool("hexcape", {"--headless", "--replay", dir.File("other.replay")});
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_EQ(std::count(other.err.begin(), other.err.end(), '\n'), 1) << other.err;
  EXPECT_NE(other.err.find("another build"), std::string::npos) << other.err;
}

TEST(HexcapeSimCli, ABadCommandLineIsOneUsageLine) {
  // The first element spells out its type so that the loop can deduce the list; the others are
  // converted to it. The last two cases use options that are valid elsewhere but not with the
  // arena.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--levels", "0"}, {"--bot", "clever"}, {"--out", "report.txt"},
        {"--jobs", "0"}, {"--seed", "-1"}, {"--surprise"}, {"--scene", "maze"},
        {"--scene", "arena", "--replays", "r"},
        {"--scene", "arena", "--level-settings", "l.json"}}) {
    const auto r = RunTool("hexcape-sim", args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("hexcape-sim: "), std::string::npos) << r.err;
  }
}

// The hand-made arena, every seed from the menu to its end, in the report.
TEST(HexcapeSimCli, PlaysTheArenaScene) {
  TempDir dir;
  const auto r =
      RunTool("hexcape-sim", {"--scene", "arena", "--seeds", "2", "--jobs", "2", "--data-dir",
                              dir.File("data"), "--out", dir.File("r.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json report = json::parse(Read(dir.File("r.json")));
  // Two seeds give two entries, as the arena is played once for each seed.
  ASSERT_EQ(report["levels"].size(), 2u);
  for (const json& l : report["levels"]) {
    EXPECT_EQ(l["hostages"], 4) << l;  // data/arena: npcsPerLevel
    EXPECT_GT(l["seconds"].get<double>(), 0) << l;
  }
}

TEST(HexcapeSimCli, ABadLevelAssetIsOneErrorLine) {
  TempDir dir;
  {
    // This is valid JSON, so it passes the parser and must be refused for what it contains.
    std::ofstream(dir.File("broken.json")) << R"({"gridSize": {"x": 3}})";
  }
  const auto r = RunTool("hexcape-sim", {"--level-settings", dir.File("broken.json"),
                                         "--data-dir", dir.File("data")});
  // The command line itself is fine, so the code is 1 and the line names the asset, not the usage.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("broken.json"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

}  // namespace
