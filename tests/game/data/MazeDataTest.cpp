/*
 * Checks the maze settings and maze colour loaders against bad designer data. Each test takes the
 * text of a game file, swaps one fragment for a wrong one, writes the result to the data folder
 * and loads it from there, expecting a DataError that names the field. The edits are made on raw
 * text, so they depend on the exact spelling and spacing of the game's files. Each starts from the
 * unchanged text, so one error is present at a time.
 */
#include "game/data/MazeData.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/platform/DataFolder.hpp"

namespace {

// Bad designer data gets one line naming the file, the field and what was expected.
TEST(MazeData, BadFieldsNameTheFileTheFieldAndTheExpectation) {
  const std::string dir = engine::DataFolder::Path();
  std::ifstream in(game::DataPath("maze/maze.json"));
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    std::string from, to, field;
  };
  for (const Case& c :
       {Case{"\"chanceOfErasingTile\": 0.3", "\"chanceOfErasingTile\": \"x\"",
             "grid.chanceOfErasingTile"},
        Case{"\"height\": 1.0", "\"height\": -1", "wall.height"},
        Case{"\"gap\": 0.92", "\"gap\": 3", "door.gap"},
        Case{"\"triggerSize\": [0.92, 1.2, 1.6]", "\"triggerSize\": [0.92, 1.2]",
             "door.triggerSize"},
        Case{"\"tag\": \"Tile\",", "", "floor.tag"},
        Case{"\"layer\": 9", "\"layer\": 40", "wall.layer"},
        Case{"\"entrance\": \"MazeEntrance\"", "\"entrance\": \"MazeEntrace\"", "addons.entrance"},
        Case{"\"boss\": \"BossArena\"", "\"boss\": \"Boss\"", "addons.boss"}}) {
    std::string text = good;
    const auto at = text.find(c.from);
    // A fragment missing from the file stops the test here; replacing at npos would throw
    // std::out_of_range instead.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    const std::string path = dir + "/maze.json";
    // The temporary stream is flushed and closed at the end of this statement, so the loader reads
    // the whole text.
    std::ofstream(path) << text;
    try {
      game::LoadMazeSettings(path);
      ADD_FAILURE() << "accepted " << c.to;
    } catch (const game::DataError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(path), std::string::npos) << msg;
      EXPECT_NE(msg.find("'" + c.field + "'"), std::string::npos) << msg;
      EXPECT_NE(msg.find(": expected "), std::string::npos) << msg;
      EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
  }
  EXPECT_THROW(game::LoadMazeSettings(dir + "/missing.json"), game::DataError);
  std::ofstream(dir + "/broken.json") << "{ not json";
  EXPECT_THROW(game::LoadMazeSettings(dir + "/broken.json"), game::DataError);
}

TEST(MazeData, ColourSchemesNeedOneEntryAndRealColours) {
  const std::string dir = engine::DataFolder::Path();
  std::ifstream in(game::DataPath("colors/maze.json"));
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const game::MazeColors colors = game::LoadMazeColors(game::DataPath("colors/maze.json"));
  EXPECT_FALSE(colors.tileSchemes.empty());
  // 0xb9 is 185, so red is 185 / 255, about 0.7255: the byte is scaled linearly, with no gamma
  // step.
  EXPECT_NEAR(colors.templateWall.wallMain->color.x, 0xb9 / 255.0f, 1e-6f);

  for (auto [from, to, field] :
       {std::tuple{"\"wallMain\": \"#b9a58a\"", "\"wallMain\": \"#b9a58\"", "wallMain"},
        std::tuple{"\"doorBar\": \"#3d3d44\"", "\"doorBar\": 3", "doorBar"}}) {
    std::string text = good;
    text.replace(text.find(from), std::string(from).size(), to);
    std::ofstream(dir + "/colors.json") << text;
    try {
      game::LoadMazeColors(dir + "/colors.json");
      ADD_FAILURE() << "accepted " << to;
    } catch (const game::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("#rrggbb"), std::string::npos) << e.what();
    }
  }
  std::string text = good;
  const auto a = text.find("\"doorColorSchemes\": [");
  // The search starts at "Crimson", so a bracket before that entry cannot end the cut. The closing
  // bracket goes too, hence the + 1 below: with a at 100 and b at 180, 81 characters are replaced.
  const auto b = text.find(']', text.find("Crimson"));
  text.replace(a, b - a + 1, "\"doorColorSchemes\": []");
  std::ofstream(dir + "/colors.json") << text;
  try {
    game::LoadMazeColors(dir + "/colors.json");
    ADD_FAILURE() << "accepted an empty scheme list";
  } catch (const game::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("'doorColorSchemes'"), std::string::npos) << e.what();
  }
}

}  // namespace
