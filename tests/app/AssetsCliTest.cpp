// The executables on another copy of the designer assets (--assets DIR,
// HEXCAPE_ASSETS): a broken file is one line naming it and its field, exit 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using hexcape::testing::RunTool;
using hexcape::testing::TempDir;
using json = nlohmann::json;

// A copy of data/ with the value at `pointer` of `file` replaced.
std::string BrokenCopy(const TempDir& dir, const std::string& file, const std::string& pointer,
                       const json& value) {
  const std::string copy = dir.File("assets");
  // An earlier copy in the same folder goes first, so that a copy has just one replaced value.
  fs::remove_all(copy);
  fs::copy(HEXCAPE_DATA_SOURCE_DIR, copy, fs::copy_options::recursive);
  json j = json::parse(std::ifstream(copy + "/" + file));
  // at() throws when the pointer is not in the data, so a field renamed there stops the test here
  // instead of being added as a new, unread one.
  j.at(json::json_pointer(pointer)) = value;
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // a tool opens it.
  std::ofstream(copy + "/" + file) << j.dump(2);
  return copy;
}

// Counts newlines, so a result of 1 also means that the message ends with one.
int Lines(const std::string& text) {
  return int(std::count(text.begin(), text.end(), '\n'));
}

// What each executable reads of the assets, run with the rest of its command line.
struct Command {
  std::string tool;
  std::vector<std::string> args;
};

// Puts the command's own arguments first, then `more`. Only "hexcape" is also given a data folder,
// inside the test's temporary one.
std::vector<std::string> With(const Command& run, const TempDir& dir,
                              std::vector<std::string> more) {
  std::vector<std::string> args = run.args;
  if (run.tool == "hexcape") args.insert(args.end(), {"--data-dir", dir.File("home")});
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Each case replaces one value and expects the tool to stop there. `pointer` addresses the value
// in the JSON and `field` is how the message spells it: /sounds/Alarm/layers/0/wave is reported as
// sounds.Alarm.layers[0].wave.
TEST(AssetsCli, ABrokenFieldIsOneLineNamingTheFileAndTheFieldAndExitCodeOne) {
  const Command maze{"hexcape-maze", {"--size", "3,4", "--seed", "1"}};
  const Command viewer{"hexcape",
                       {"--headless", "--scene", "maze", "--frames", "2", "--seed", "1"}};
  const Command gallery{"hexcape", {"--headless", "--scene", "models", "--frames", "2"}};
  const Command game{"hexcape", {"--headless", "--frames", "2", "--seed", "1"}};
  // The data is read before the folder is made.
  const Command sound{"hexcape-sound", {"--out", "/nonexistent/wav"}};
  const Command arena{"hexcape", {"--headless", "--scene", "arena", "--frames", "2"}};
  struct Case {
    Command run;
    std::string file, pointer;
    json value;
    std::string field;
  } cases[] = {
      {maze, "maze/maze.json", "/door/gap", "wide", "door.gap"},
      {maze, "maze/maze.json", "/addons/entrance", "MazeEntrace", "addons.entrance"},
      {maze, "colors/maze.json", "/lamp/lit", "#12", "lamp.lit"},
      {viewer, "maze/maze.json", "/wall/layer", 40, "wall.layer"},
      {viewer, "art.json", "/environment/fogStart", -1, "environment.fogStart"},
      {gallery, "art.json", "/colors/Skin", "pink", "colors.Skin"},
      {game, "sounds.json", "/sounds/Alarm/layers/0/wave", "siren", "sounds.Alarm.layers[0].wave"},
      {sound, "music.json", "/loops/Boss/bars", 0, "loops.Boss.bars"},
      {arena, "arena/arena.json", "/layout/3", " E A Q", "layout[3]"},
      {arena, "arena/arena.json", "/enemyPrefabs/0", "Hostage", "enemyPrefabs[0]"},
  };
  for (const Case& c : cases) {
    // args[1] is read unchecked, so a command used in this table needs at least two arguments.
    SCOPED_TRACE(c.run.tool + " " + c.run.args[1] + ": " + c.field);
    TempDir dir;
    const std::string copy = BrokenCopy(dir, c.file, c.pointer, c.value);
    const auto r = RunTool(c.run.tool, With(c.run, dir, {"--assets", copy}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    // The path in the message is that of the copy, which shows that the tool read the folder given
    // by --assets and not the source data.
    EXPECT_NE(r.err.find(copy + "/" + c.file + ": field '" + c.field + "': expected"),
              std::string::npos)
        << r.err;
  }
}

// Runs the maze tool against one broken copy. With the variable alone it fails on floor.thickness;
// with the option naming the source data it succeeds although the variable is still set; the last
// run names no folder and leaves the choice to the lookup.
TEST(AssetsCli, TheOptionWinsOverHexcapeAssetsWhichWinsOverTheLookup) {
  TempDir dir;
  const std::string broken = BrokenCopy(dir, "maze/maze.json", "/floor/thickness", 0);
  const std::string variable = "HEXCAPE_ASSETS=" + broken;
  const Command maze{"hexcape-maze", {"--size", "3,4"}};
  const auto fromVariable = RunTool("hexcape-maze", With(maze, dir, {}), "", {variable});
  EXPECT_EQ(fromVariable.exitCode, 1);
  EXPECT_NE(fromVariable.err.find(broken + "/maze/maze.json: field 'floor.thickness'"),
            std::string::npos)
      << fromVariable.err;
  const auto fromOption = RunTool(
      "hexcape-maze", With(maze, dir, {"--assets", HEXCAPE_DATA_SOURCE_DIR}), "", {variable});
  EXPECT_EQ(fromOption.exitCode, 0) << fromOption.err;
  // The lookup beside the executable finds the source data.
  EXPECT_EQ(RunTool("hexcape-maze", With(maze, dir, {}), "", {"HEXCAPE_ASSETS="}).exitCode, 0);
}

// Checks both ways of naming a folder that does not exist. The save file given to hexcape-save
// does not exist either, yet the single error line is about the assets, so the folder is checked
// before the save is read.
TEST(AssetsCli, AMissingAssetFolderIsOneLineNamingWhereItLooked) {
  TempDir dir;
  const std::string none = dir.File("no-such-folder");
  const Command tools[] = {{"hexcape-maze", {}},
                           {"hexcape", {"--headless", "--frames", "1"}},
                           {"hexcape-save", {"print", "/nonexistent/save.bin"}}};
  for (const Command& run : tools) {
    SCOPED_TRACE(run.tool);
    const auto option = RunTool(run.tool, With(run, dir, {"--assets", none}));
    EXPECT_EQ(option.exitCode, 1);
    EXPECT_EQ(Lines(option.err), 1) << option.err;
    // The option's message is checked with its reason in brackets, the variable's below only up to
    // the folder.
    EXPECT_NE(option.err.find("--assets " + none + " is not an asset folder (no such folder)"),
              std::string::npos)
        << option.err;
    const auto variable = RunTool(run.tool, With(run, dir, {}), "", {"HEXCAPE_ASSETS=" + none});
    EXPECT_EQ(variable.exitCode, 1);
    EXPECT_EQ(Lines(variable.err), 1) << variable.err;
    EXPECT_NE(variable.err.find("HEXCAPE_ASSETS=" + none + " is not an asset folder"),
              std::string::npos)
        << variable.err;
  }
}

}  // namespace
