/*
 * Checks how one level's settings are read from JSON. A valid level from Complete() is written to
 * disk and loaded, once unchanged to compare the fields and then once per row with a single fault,
 * which must come back as an error naming file, field and expectation. Templates are registered
 * beforehand, as pools and presets name them. The last test covers input that never gets as far as
 * the fields: broken JSON, a root of the wrong type, a missing file or folder.
 */
#include "game/data/LevelSettingsLoader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Prefab.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "tests/support/DataFiles.hpp"

namespace {

using game::DataError;
using game::LevelSettings;
using nlohmann::json;

// What is registered here matters to the error rows. Phantom is a power-up's name but is left out,
// so that row meets the error for an unregistered template; Crate is registered but is no
// power-up, so its row meets the error for the wrong role.
void RegisterTemplates() {
  hexcape::testing::RegisterEmptyTemplates(
      {"Smasher", "Swiftness", "Chameleon", "Guard", "Brute", "Hostage", "Crate"});
}

// The board of 7 x 4 has ample room for what is asked: 3 hostages, 2 guards and 1 power-up. That
// leaves each row below free to fail on its own change.
json Complete() {
  return json::parse(R"({
    "gridSize": {"x": 7, "y": 4},
    "npcAmount": 3,
    "randomizeEnemies": false,
    "rndEnemyAmount": 2,
    "rndEnemyPool": ["Brute"],
    "enemyPreset": [{"entityPrefab": "Guard", "entityAmount": 2}, {"entityPrefab": "Brute", "entityAmount": -1}],
    "randomizePowerUps": true,
    "rndPowerUpAmount": 1,
    "rndPowerUpPool": ["Smasher", "Swiftness"],
    "powerUpPreset": [],
    "bossLevel": true
  })");
}

std::string Write(const json& j, const std::string& name = "level.json") {
  return hexcape::testing::WriteJson(j, name);
}

TEST(LevelSettingsLoader, ReadsEveryFieldAndResolvesTemplatesByName) {
  RegisterTemplates();
  // The level's name is taken from the file name without its extension, so level-07.json gives
  // "level-07".
  const LevelSettings s = game::LoadLevelSettings(Write(Complete(), "level-07.json"));
  EXPECT_EQ(s.name, "level-07");
  EXPECT_EQ(s.gridSize, engine::Vec2(7, 4));
  EXPECT_EQ(s.npcAmount, 3);
  EXPECT_FALSE(s.randomizeEnemies);
  EXPECT_EQ(s.rndEnemyAmount, 2);
  ASSERT_EQ(s.rndEnemyPool.size(), 1u);
  // The pool holds the very template from the catalogue, not a copy, so comparing pointers is
  // enough.
  EXPECT_EQ(s.rndEnemyPool[0], engine::PrefabCatalogue::Find("Brute"));
  ASSERT_EQ(s.enemyPreset.size(), 2u);
  EXPECT_EQ(s.enemyPreset[0].entityPrefab->name, "Guard");
  EXPECT_EQ(s.enemyPreset[0].entityAmount, 2);
  // A preset amount may be negative and is kept as written, whereas a negative rndEnemyAmount is
  // refused below.
  EXPECT_EQ(s.enemyPreset[1].entityAmount, -1);
  EXPECT_TRUE(s.randomizePowerUps);
  EXPECT_EQ(s.rndPowerUpAmount, 1);
  ASSERT_EQ(s.rndPowerUpPool.size(), 2u);
  EXPECT_EQ(s.rndPowerUpPool[1]->name, "Swiftness");
  EXPECT_TRUE(s.powerUpPreset.empty());
  EXPECT_TRUE(s.bossLevel);
}

TEST(LevelSettingsLoader, ABadAssetGivesOneLineNamingTheFileTheFieldAndTheExpectation) {
  RegisterTemplates();
  struct Case {
    const char* what;
    void (*change)(json&);
    const char* error;
  };
  // The count of 27 is 24 hostages, the 2 guards of the preset and 1 random power-up, against 7 x
  // 4 - 2 = 26 rooms. The Brute's amount of -1 takes nothing off; if it did, the total would be 26
  // and fit. The random guard amount is not added, as randomizeEnemies is false. The huge preset
  // is the largest 32-bit int, so adding the other entities must not wrap round to a small total
  // that seems to fit.
  const Case cases[] = {
      {"missing field", [](json& j) { j.erase("npcAmount"); },
       "field 'npcAmount': expected a whole number, 0 or more, but it is missing"},
      {"wrong type", [](json& j) { j["bossLevel"] = "yes"; },
       "field 'bossLevel': expected true or false, got \"yes\""},
      {"negative count", [](json& j) { j["rndEnemyAmount"] = -2; },
       "field 'rndEnemyAmount': expected a whole number, 0 or more, got -2"},
      {"fraction", [](json& j) { j["npcAmount"] = 1.5; },
       "field 'npcAmount': expected a whole number"},
      {"too large", [](json& j) { j["npcAmount"] = 5000000000; }, "field 'npcAmount'"},
      {"unknown power-up", [](json& j) { j["rndPowerUpPool"][1] = "Smashr"; },
       "field 'rndPowerUpPool[1]': expected a power-up's name (one of Smasher, Swiftness, "
       "Farsight, Shapeshifter, Chameleon, Phantom, SuperSoaker), got \"Smashr\""},
      {"unregistered power-up", [](json& j) { j["rndPowerUpPool"][0] = "Phantom"; },
       "field 'rndPowerUpPool[0]': expected the name of a registered template, got \"Phantom\""},
      {"a prop as a power-up",
       [](json& j) {
         // The extra pair of braces makes this a list with one object in it, as the field expects;
         // the loader then gets as far as the name Crate.
         j["powerUpPreset"] = json::array({{{"entityPrefab", "Crate"}, {"entityAmount", 1}}});
       },
       "field 'powerUpPreset[0].entityPrefab': expected a power-up's name"},
      {"unknown guard", [](json& j) { j["enemyPreset"][1]["entityPrefab"] = "Nobody"; },
       "field 'enemyPreset[1].entityPrefab': expected the name of a guard template (a look of "
       "kind Guard in art.json), got \"Nobody\""},
      {"a hostage as a guard", [](json& j) { j["rndEnemyPool"][0] = "Hostage"; },
       "field 'rndEnemyPool[0]': expected the name of a guard template"},
      {"a power-up as a guard", [](json& j) { j["rndEnemyPool"][0] = "Smasher"; },
       "field 'rndEnemyPool[0]': expected the name of a guard template"},
      {"preset amount missing", [](json& j) { j["enemyPreset"][0].erase("entityAmount"); },
       "field 'enemyPreset[0].entityAmount': expected a whole number, but it is missing"},
      {"preset not an object", [](json& j) { j["enemyPreset"][0] = "Guard"; },
       "field 'enemyPreset[0]': expected an object"},
      {"pool not an array", [](json& j) { j["rndEnemyPool"] = "Guard"; },
       "field 'rndEnemyPool': expected an array of template names"},
      {"misspelt field", [](json& j) { j["npcAmmount"] = 2; },
       "field 'npcAmmount': expected a known field (one of gridSize, npcAmount"},
      // The grid's limits: whole sides from 2 to 200.
      {"grid of zero", [](json& j) { j["gridSize"]["y"] = 0; },
       "field 'gridSize.y': expected a whole number from 2 to 200, got 0"},
      {"grid of one", [](json& j) { j["gridSize"]["x"] = 1; },
       "field 'gridSize.x': expected a whole number from 2 to 200, got 1"},
      {"grid too large", [](json& j) { j["gridSize"]["x"] = 201; },
       "field 'gridSize.x': expected a whole number from 2 to 200, got 201"},
      {"grid fraction", [](json& j) { j["gridSize"]["y"] = 4.5; },
       "field 'gridSize.y': expected a whole number from 2 to 200, got 4.5"},
      {"grid as a list",
       [](json& j) {
         // The numbers would be valid sides, so it is the form alone, a list in place of an
         // object, that is refused.
         j["gridSize"] = json::array({6, 4});
       },
       "field 'gridSize': expected an object {\"x\": rows, \"y\": columns}"},
      // 7 x 4 holds 26 rooms besides the entrance and the exit.
      {"more entities than rooms", [](json& j) { j["npcAmount"] = 24; },
       "field 'gridSize': expected a board of more rooms: its 26 rooms besides the entrance and "
       "the exit cannot hold the level's 27 guards, hostages and power-ups"},
      {"huge presets", [](json& j) { j["enemyPreset"][0]["entityAmount"] = 2147483647; },
       "field 'gridSize': expected a board of more rooms"},
      {"grid field", [](json& j) { j["gridSize"]["z"] = 1; },
       "field 'gridSize.z': expected a known field"},
  };
  for (const Case& c : cases) {
    // A new copy per row, so the message can be put down to that row's change.
    json j = Complete();
    c.change(j);
    SCOPED_TRACE(c.what);
    hexcape::testing::ExpectDataError(game::LoadLevelSettings, Write(j), c.error);
  }
}

// Writes raw text, since a JSON value could not produce the broken first case. The second is valid
// JSON but has a list at its root.
TEST(LevelSettingsLoader, AFileThatIsNotALevelObjectIsRejected) {
  const std::pair<std::string, const char*> cases[] = {
      {"{\"gridSize\": ", "not valid JSON"},
      {"[1, 2]", "expected a JSON object of level settings"}};
  for (const auto& [text, error] : cases) {
    const std::string path = engine::DataFolder::File("bad.json");
    // If the write failed, the load would be judged on an absent or older file, so the test stops
    // here.
    ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view(text)));
    // The inner catch checks the message and then throws the error on, because EXPECT_THROW has to
    // see it leave the statement. A load that succeeds fails this check as well.
    EXPECT_THROW(
        try { game::LoadLevelSettings(path); } catch (const DataError& e) {
          EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
          throw;
        },
        DataError);
  }
  // Neither path is created by the test. A missing file and a missing folder are reported with the
  // same error type as bad content, so a caller can handle them in one place.
  EXPECT_THROW(game::LoadLevelSettings(engine::DataFolder::File("none.json")), DataError);
  EXPECT_THROW(game::LoadLevelFolder(engine::DataFolder::File("no-folder")), DataError);
}

}  // namespace
