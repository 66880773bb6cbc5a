/*
 * Checks the loader of the data common to the levels: template lists, props, the exit arrow and
 * the navigation sizes. Complete() is a file that loads; one test reads it back and the other
 * breaks it one field at a time and expects one error line for it. Both register their templates
 * first, since the loader turns names into template pointers.
 */
#include "game/data/LevelData.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Prefab.hpp"
#include "tests/support/DataFiles.hpp"

namespace {

using nlohmann::json;

// Guards, a hostage, players, a power-up and a prop are registered alike, by name alone. A wrong
// role is therefore refused because of the name, not because of anything in the template.
void RegisterTemplates() {
  hexcape::testing::RegisterEmptyTemplates(
      {"Player", "Ninja", "Hostage", "Guard", "Sentry", "Swiftness", "TestProp"});
}

// TestProp stands twice in cornerProps on purpose: the reading test expects 2 entries, so repeated
// names are kept.
json Complete() {
  return json::parse(R"({
    "playerPrefabs": ["Player", "Ninja"],
    "npcPrefabs": ["Hostage"],
    "enemyPrefabs": ["Guard", "Sentry"],
    "powerUpPrefabs": ["Swiftness"],
    "cornerProps": ["TestProp", "TestProp"],
    "exitArrowPrefab": "TestProp",
    "NPCIndependency": true,
    "maximumPropsPerTile": 2.5,
    "navigation": {"agentRadius": 0.3, "agentHeight": 1.6, "cellSize": 0.1}
  })");
}

std::string Write(const json& j) {
  return hexcape::testing::WriteJson(j, "level.json");
}

TEST(LevelData, ReadsEveryField) {
  RegisterTemplates();
  const game::LevelData d = game::LoadLevelData(Write(Complete()));
  ASSERT_EQ(d.playerPrefabs.size(), 2u);
  EXPECT_EQ(d.playerPrefabs[1]->name, "Ninja");
  EXPECT_EQ(d.enemyPrefabs[1]->name, "Sentry");
  EXPECT_EQ(d.cornerProps.size(), 2u);
  EXPECT_EQ(d.exitArrowPrefab->name, "TestProp");
  EXPECT_TRUE(d.NPCIndependency);
  EXPECT_FLOAT_EQ(d.maximumPropsPerTile, 2.5f);
  EXPECT_FLOAT_EQ(d.navCellSize, 0.1f);
}

TEST(LevelData, ABadFileGivesOneLineNamingTheFileAndTheField) {
  RegisterTemplates();
  struct Case {
    const char* what;
    void (*change)(json&);
    const char* error;
  };
  // The expected texts may be just the beginning of what is said; several stop in the middle of a
  // list of names. The navigation limits depend on each other: a cell of 0.4 is refused because it
  // exceeds this file's agent radius of 0.3, while a radius of 0.6 is over its own fixed limit of
  // 0.45. "Gaurd" fails as an unknown name, but "Guard" among the players is registered and still
  // fails, for its role.
  const Case cases[] = {
      {"empty list", [](json& j) { j["npcPrefabs"] = json::array(); },
       "field 'npcPrefabs': expected a non-empty array of template names"},
      {"unknown guard", [](json& j) { j["enemyPrefabs"][0] = "Gaurd"; },
       "field 'enemyPrefabs[0]': expected the name of a guard template (a look of kind Guard in "
       "art.json), got \"Gaurd\""},
      // Each list holds templates of its own role only.
      {"a guard as a costume", [](json& j) { j["playerPrefabs"][1] = "Guard"; },
       "field 'playerPrefabs[1]': expected the name of a player template (Player or a skin's "
       "name: Runner, Ninja"},
      {"a guard as a hostage", [](json& j) { j["npcPrefabs"][0] = "Guard"; },
       "field 'npcPrefabs[0]': expected the name of a hostage template"},
      {"a prop as a power-up", [](json& j) { j["powerUpPrefabs"][0] = "TestProp"; },
       "field 'powerUpPrefabs[0]': expected a power-up's name (one of Smasher"},
      {"unregistered prop", [](json& j) { j["cornerProps"][1] = "Vase"; },
       "field 'cornerProps[1]': expected the name of a registered template, got \"Vase\""},
      {"missing arrow", [](json& j) { j.erase("exitArrowPrefab"); }, "field 'exitArrowPrefab'"},
      {"negative props", [](json& j) { j["maximumPropsPerTile"] = -1; },
       "field 'maximumPropsPerTile': expected a number from 0 to 6"},
      {"flag as text", [](json& j) { j["NPCIndependency"] = "no"; },
       "field 'NPCIndependency': expected true or false"},
      {"zero cell", [](json& j) { j["navigation"]["cellSize"] = 0; },
       "field 'navigation.cellSize': expected a cell size from 0.02 to the agent's radius, got 0"},
      {"cell wider than the agent", [](json& j) { j["navigation"]["cellSize"] = 0.4; },
       "field 'navigation.cellSize': expected a cell size from 0.02 to the agent's radius"},
      {"agent too wide for a door", [](json& j) { j["navigation"]["agentRadius"] = 0.6; },
       "field 'navigation.agentRadius': expected a radius from 0.05 to 0.45, got 0.6"},
      {"agent without height", [](json& j) { j["navigation"]["agentHeight"] = 0; },
       "field 'navigation.agentHeight': expected a height from 0.5 to 3"},
      {"misspelt field", [](json& j) { j["maximumPropPerTile"] = 1; },
       "field 'maximumPropPerTile': expected a known field"},
  };
  for (const Case& c : cases) {
    // Built anew for each row, so a row meets the file with its own change and no other.
    json j = Complete();
    c.change(j);
    SCOPED_TRACE(c.what);
    hexcape::testing::ExpectDataError(game::LoadLevelData, Write(j), c.error);
  }
}

}  // namespace
