/*
 * Checks how the arena loader turns a JSON file into rooms, templates and chances, and how it
 * refuses a bad map. Small() supplies a valid map as a JSON value, and the tests write it out,
 * whole or with another layout, and load it by path. Templates have to be registered before
 * loading, because the file refers to them by name.
 */
#include "game/data/ArenaData.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Prefab.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/prefabs/PickupPrefabs.hpp"
#include "tests/support/DataFiles.hpp"

namespace {

using game::ArenaRoomKind;
using nlohmann::json;

json Small() {
  return json::parse(R"({
    "npcPrefabs": ["Hostage"],
    "enemyPrefabs": ["Guard", "Brute"],
    "powerUpPrefabs": ["Phantom"],
    "npcsPerLevel": 2, "enemiesPerLevel": 3, "powerUpsPerLevel": 1,
    "chanceOfOpenDoorsOnTheMiddle": 0.5, "chanceOfMissingBorderTiles": 0.25,
    "layout": ["B B B .",
               " E A A X",
               "B B B ."]
  })");
}

void RegisterTemplates() {
  game::RegisterCharacterPrefabs();
  game::RegisterPickupPrefabs();
}

// The 10 rooms are the 3 + 4 + 3 marks that are not ".", numbered in reading order: rooms[0] to
// [2] are the top line, [3] to [6] the middle one, [7] to [9] the bottom one.
TEST(ArenaData, ReadsTheMapTopRowFirstWithSpacesIgnored) {
  RegisterTemplates();
  const game::ArenaData d = game::LoadArenaData(hexcape::testing::WriteJson(Small(), "arena.json"));
  EXPECT_EQ(d.enemyPrefabs.size(), 2u);
  EXPECT_EQ(d.powerUpPrefabs[0]->name, "Phantom");
  EXPECT_EQ(d.enemiesPerLevel, 3);
  EXPECT_FLOAT_EQ(d.chanceOfMissingBorderTiles, 0.25f);
  ASSERT_EQ(d.rooms.size(), 10u);
  // The last line is row 0; "." is a column without a room.
  EXPECT_EQ(d.rooms[0].row, 2);
  EXPECT_EQ(d.rooms[3].row, 1);
  EXPECT_EQ(d.rooms[3].column, 0);
  EXPECT_EQ(d.rooms[3].kind, ArenaRoomKind::Entrance);
  EXPECT_EQ(d.rooms[6].column, 3);
  EXPECT_EQ(d.rooms[6].kind, ArenaRoomKind::Exit);
  EXPECT_EQ(d.rooms[9].row, 0);
  EXPECT_EQ(d.rooms[9].column, 2);
}

TEST(ArenaData, TheShippedArenaLoads) {
  RegisterTemplates();
  const game::ArenaData d = game::LoadArenaData(game::ArenaDataPath());
  EXPECT_GT(d.rooms.size(), 40u);
}

TEST(ArenaData, ABadMapGivesOneLineNamingTheField) {
  RegisterTemplates();
  struct Case {
    json layout;
    const char* error;
  };
  // Apart from the unknown mark Q and the single row, the rows break the rule that entrances stand
  // at the left end of a row and exits at the right.
  const Case cases[] = {
      {json::array({"E A X", "B Q B"}), "field 'layout[1]': expected a text of room marks"},
      {json::array({"B E A X", "B B B B"}),
       "field 'layout': expected entrance rooms (E) with no room to their left"},
      {json::array({"E A X B", "B B B B"}),
       "field 'layout': expected exit rooms (X) with no room to their right"},
      {json::array({"B A X", "B B B"}), "expected at least one entrance room (E) and one exit"},
      {json::array({"E A X"}), "field 'layout': expected a list of at least 2 rows"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row, so that the layout is all that differs from a map that loads.
    json j = Small();
    j["layout"] = c.layout;
    const std::string path = hexcape::testing::WriteJson(j, "arena.json");
    hexcape::testing::ExpectDataError(game::LoadArenaData, path, c.error);
  }
}

}  // namespace
