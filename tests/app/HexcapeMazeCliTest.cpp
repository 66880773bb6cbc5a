/*
 * Runs the hexcape-maze tool and checks the board it writes, as JSON on standard output or as an
 * SVG picture in a file. The JSON is parsed into an ordered tree, so the tests can compare the
 * order of the keys and even the exact text. A fixed seed makes each board repeatable. Bad
 * arguments must give code 2 with one line and no output, while a file that cannot be written
 * gives code 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/DataFolder.hpp"
#include "tests/support/Process.hpp"

namespace {

using hexcape::testing::RunTool;
using json = nlohmann::ordered_json;

TEST(HexcapeMazeCli, WritesTheBoardAsJsonWithTheDocumentedKeys) {
  // The size is given as rows, then columns: "4,9" is a board of 4 rows and 9 columns.
  const auto r = RunTool("hexcape-maze", {"--size", "4,9", "--seed", "5", "--erase-chance", "0.3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json j = json::parse(r.out);
  std::vector<std::string> keys;
  // ordered_json keeps the keys as they stand in the text, so this comparison checks their order
  // too; plain nlohmann::json would sort them by name.
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"columns", "rows", "seed", "entrance", "exit",
                                            "mainPath", "lists", "tiles"}));
  EXPECT_EQ(j["columns"], 9);
  EXPECT_EQ(j["rows"], 4);
  EXPECT_EQ(j["seed"], 5);
  // The entrance lies in the first column and the exit in the last, 9 - 1 = 8. The main path runs
  // from one to the other, with both ends included.
  EXPECT_EQ(j["entrance"][0], 0);
  EXPECT_EQ(j["exit"][0], 8);
  EXPECT_EQ(j["mainPath"].front(), j["entrance"]);
  EXPECT_EQ(j["mainPath"].back(), j["exit"]);
  for (const char* list : {"_tilesWithoutProps", "_tilesWithoutEntities", "_tilesWithoutEnemies",
                           "_wanderableTiles"}) {
    EXPECT_TRUE(j["lists"][list].is_array()) << list;
  }
  ASSERT_EQ(j["tiles"].size(), 36u);
  // The index is column * rows + row, here 1 * 4 + 1 = 5, out of 4 * 9 = 36 tiles.
  const json& t = j["tiles"][5];  // column-major: column 1, row 1
  EXPECT_EQ(t["coord"], json::array({1, 1}));
  EXPECT_EQ(t["name"], "1;1");
  EXPECT_EQ(t["position"].size(), 3u);
  EXPECT_EQ(t["sides"].size(), 6u);
  for (const char* key : {"active", "isMainPath", "isExpanded", "doors", "walls"})
    EXPECT_TRUE(t.contains(key)) << key;

  // The same seed gives the same maze.
  const auto again =
      RunTool("hexcape-maze", {"--size", "4,9", "--seed", "5", "--erase-chance", "0.3"});
  EXPECT_EQ(again.out, r.out);
}

// The tool writes its JSON as text: it must be exactly the compact dump of
// the tree it describes, down to the numbers (the rooms' float positions at
// double precision) and the empty lists of small or heavily trimmed boards.
TEST(HexcapeMazeCli, TheJsonTextIsTheCompactDumpOfItsTree) {
  for (const char* size : {"2,2", "3,5", "6,14"}) {
    for (const char* chance : {"0", "0.95"}) {
      SCOPED_TRACE(::testing::Message() << size << " erase " << chance);
      const auto r =
          RunTool("hexcape-maze", {"--size", size, "--seed", "3", "--erase-chance", chance});
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const json j = json::parse(r.out);
      // Parsing and dumping again gives the same text only if the tool's spacing, key order and
      // number format match those of the library. The tool adds the final newline.
      EXPECT_EQ(j.dump() + "\n", r.out);
      for (const json& t : j["tiles"]) {
        for (const json& v : t["position"]) {
          const double d = v.get<double>();
          // A number that survives the trip through float was a float widened to double. A
          // position printed as 0.1 would fail: as a float it becomes about 0.1000000015, which is
          // another double.
          EXPECT_EQ(double(float(d)), d) << t["name"];
        }
      }
    }
  }
}

TEST(HexcapeMazeCli, WritesAnSvgPictureToAFile) {
  const std::string out = engine::DataFolder::Path() + "/maze.svg";
  const auto r =
      RunTool("hexcape-maze", {"--size", "6,14", "--seed", "9", "--format", "svg", "--out", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.empty());
  std::ifstream in(out);
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // rfind with position 0 can match only at the start, so this says that the text begins with the
  // tag.
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  // 6 * 14 = 84 rooms, so the picture must have more lines than rooms.
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n') > 84, true);
  // Titles are column;row counted from 0, so 13;5 is the last room of 14 columns and 6 rows.
  EXPECT_NE(svg.find("<title>13;5</title>"), std::string::npos);
}

TEST(HexcapeMazeCli, InvalidSizesGetOneErrorLineAndExitCodeTwo) {
  for (const char* size :
       {"1,5", "5,1", "2.5,4", "4,x", "4", "-3,4", "", "4,9,2", "201,5", "99999999999,4"}) {
    const auto r = RunTool("hexcape-maze", {"--size", size});
    EXPECT_EQ(r.exitCode, 2) << size;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << size << ": " << r.err;
    EXPECT_NE(r.err.find("--size"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  // Out of range is said as such, with the limits.
  for (const char* size : {"2147483648,3", "99999999999,4", "201,5", "1,5"}) {
    // 2147483648 is one past the largest 32-bit int. It must still be reported as out of range,
    // with the limits, and not as something that is no number.
    const auto r = RunTool("hexcape-maze", {"--size", size});
    EXPECT_NE(r.err.find("is out of range (X and Y from 2 to 200)"), std::string::npos) << r.err;
  }
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--format", "png"},
                                             {"--seed", "x"},
                                             {"--erase-chance", "lots"},
                                             {"--bogus"},
                                             {"--seed", "18446744073709551616"},
                                             {"--seed", "-1"},
                                             {"--seed", ""},
                                             {"--erase-chance", "nan"},
                                             {"--erase-chance", "inf"},
                                             {"--erase-chance", "1e300"},
                                             {"--out", ""},
                                             {"--assets", ""}}) {
    // Among these, 1e300 is finite as a double but far past the largest float, about 3.4e38, and
    // is refused together with nan and inf.
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
    const auto r = RunTool("hexcape-maze", args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("usage: hexcape-maze"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

TEST(HexcapeMazeCli, TakesTheLargestSeedAndAnyFiniteEraseChance) {
  const auto r = RunTool("hexcape-maze", {"--size", "3,4", "--seed", "18446744073709551615"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Read as std::uint64_t because the value, 2^64 - 1, does not fit a signed 64-bit integer, and a
  // double would round it to 2^64.
  EXPECT_EQ(json::parse(r.out)["seed"].get<std::uint64_t>(), 18446744073709551615u);
  // Below 0 erases no rim room; above 1 every one off the main path.
  for (const char* chance : {"-3", "5"}) {
    const auto maze =
        RunTool("hexcape-maze", {"--size", "6,8", "--seed", "3", "--erase-chance", chance});
    ASSERT_EQ(maze.exitCode, 0) << maze.err;
    const json board = json::parse(maze.out);
    int erased = 0;
    // A room that is not active counts as erased; the negated bool adds 1 or 0.
    for (const json& t : board["tiles"]) erased += !t["active"].get<bool>();
    if (chance[0] == '-') {
      EXPECT_EQ(erased, 0);
    } else {
      EXPECT_GT(erased, 0);
    }
  }
}

TEST(HexcapeMazeCli, AnUnwritableOutputFileIsAnErrorNotACrash) {
  // The arguments are valid and the failure comes from opening the file, so the code is 1 and the
  // line names the path in place of the usage.
  const auto r = RunTool("hexcape-maze", {"--size", "3,3", "--out", "/nonexistent-dir/maze.json"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("/nonexistent-dir/maze.json"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
