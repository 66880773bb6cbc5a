/*
 * Checks the loader that builds the player's data from two files, one for the player and one for
 * the power-ups. The game's files must load with the power-ups in the order of PowerUpNames, which
 * lets the tests pick a power-up by index. For the bad cases both files are parsed, one is edited
 * and both are written out, so the loader meets a single error and must blame the right file.
 */
#include "game/data/PlayerData.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "game/data/AssetFolder.hpp"
#include "game/data/TemplateRoles.hpp"
#include "tests/support/DataFiles.hpp"

namespace {

using hexcape::testing::ExpectDataError;
using hexcape::testing::WriteJson;
using nlohmann::json;

// Returns an independent tree the caller may edit. Parsing throws if the file cannot be read,
// which ends the test.
json Shipped(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

TEST(PlayerData, TheShippedFilesHoldTheSevenPowerUpsInOrder) {
  const game::PlayerData d = game::LoadPlayerData(game::PlayerDataPath(), game::PowerUpDataPath());
  // Must hold before the loop indexes both lists side by side; the fixed indexes 4 and 0 further
  // down rest on it too.
  ASSERT_EQ(d.powerUps.size(), game::PowerUpNames().size());
  for (std::size_t i = 0; i < d.powerUps.size(); ++i)
    EXPECT_EQ(d.powerUps[i].powerUpName, game::PowerUpNames()[i]);
  EXPECT_GT(d.baseSpeed, 0);
  EXPECT_EQ(d.groundLayers, std::vector<int>{8});
  // Every power-up changes something a player sees at once.
  for (const game::PowerUpData& p : d.powerUps) {
    SCOPED_TRACE(p.powerUpName);
    // A speed factor of 1 and layer 11 count as no change. A power-up with both, no wider camera
    // view and no materials or addons fails; one departure from these is enough to pass.
    EXPECT_TRUE(p.movementSpeedChange != 1 || p.cameraFOVChange > 0 ||
                !p.specialMaterials.empty() || !p.characterAddons.empty() ||
                p.temporaryLayer != 11);
    EXPECT_FALSE(p.powerUpFX.empty());
  }
  const game::PowerUpData& chameleon = d.powerUps[4];
  ASSERT_EQ(chameleon.specialMaterials.size(), 1u);
  EXPECT_TRUE(chameleon.specialMaterials[0]->transparent);
  EXPECT_LT(chameleon.specialMaterials[0]->color.w, 0.5f);
  // at(0) throws on an empty addon list, so a first power-up without addons fails here instead of
  // reading out of range.
  const auto& smasher = d.powerUps[0].characterAddons.at(0).volumes;
  ASSERT_EQ(smasher.size(), 2u);
  EXPECT_EQ(smasher[0].tag, "WallBreaker");
  EXPECT_EQ(smasher[1].tag, "PlayerDamage");
}

TEST(PlayerData, ABadFileIsOneLineNamingTheFileAndField) {
  struct Case {
    const char* name;
    bool powerUps;  // which file is broken
    std::function<void(json&)> edit;
    const char* error;
  };
  // erase(6) drops the last of seven records and leaves six; adding a copy of the first makes
  // eight. Swapping the first two keeps the count right, so the name check at index 0 has to catch
  // it. The health case sits one above the limit, 1000 against 999.
  const std::vector<Case> cases = {
      {"speed of 0", false, [](json& j) { j["baseSpeed"] = 0; }, "field 'baseSpeed'"},
      {"unknown field", false, [](json& j) { j["speed"] = 3; }, "speed"},
      {"layer out of range", false, [](json& j) { j["groundLayers"] = {40}; },
       "field 'groundLayers[0]'"},
      {"a flat body", false, [](json& j) { j["body"]["height"] = 0.2; }, "field 'body.height'"},
      {"health above 999", false, [](json& j) { j["maxHealth"] = 1000; }, "field 'maxHealth'"},
      {"six records", true, [](json& j) { j["powerUps"].erase(6); }, "field 'powerUps'"},
      {"eight records", true, [](json& j) { j["powerUps"].push_back(j["powerUps"][0]); },
       "exactly seven"},
      {"records out of order", true, [](json& j) { std::swap(j["powerUps"][0], j["powerUps"][1]); },
       "field 'powerUps[0].powerUpName'"},
      {"a bad colour", true,
       [](json& j) { j["powerUps"][4]["specialMaterials"][0]["color"] = "green"; },
       "field 'powerUps[4].specialMaterials[0].color'"},
      {"an unknown volume tag", true,
       [](json& j) { j["powerUps"][0]["characterAddons"][0]["volumes"][0]["tag"] = "Damage"; },
       "field 'powerUps[0].characterAddons[0].volumes[0].tag'"},
      {"a speed factor of 0", true, [](json& j) { j["powerUps"][1]["movementSpeedChange"] = 0; },
       "field 'powerUps[1].movementSpeedChange'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json player = Shipped(game::PlayerDataPath()), powerUps = Shipped(game::PowerUpDataPath());
    // Only the chosen file is spoiled; the other is still written out, valid, because the loader
    // needs both paths.
    c.edit(c.powerUps ? powerUps : player);
    const std::string playerPath = WriteJson(player, "player.json");
    const std::string powerUpPath = WriteJson(powerUps, "powerups.json");
    // The lambda ignores the path it is handed, as this load takes two. The path passed after it
    // is that of the spoiled file.
    ExpectDataError([&](const std::string&) { game::LoadPlayerData(playerPath, powerUpPath); },
                    c.powerUps ? powerUpPath : playerPath, c.error);
  }
}

}  // namespace
