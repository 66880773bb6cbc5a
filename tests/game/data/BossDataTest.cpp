#include "game/data/BossData.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "game/prefabs/BossAssembly.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "tests/support/DataFiles.hpp"

namespace {

using hexcape::testing::ExpectDataError;
using hexcape::testing::WriteJson;
using nlohmann::json;

// What makes the shipped arena playable: strikes reach the walls and the
// smash does not, leaving a way round between them; the trigger tile lies
// in the way in and the exit beyond the boss.
TEST(BossData, TheShippedArenaCanBeCrossedAndItsWallsBroken) {
  const game::BossData d = game::LoadBossData(game::BossDataPath());
  const game::BossArenaData& a = d.arena;
  const float attackReach = d.attack.center.z + 0.5f * d.attack.size.z;
  EXPECT_GT(attackReach, a.wallRadius - 0.5f * a.wallThickness);
  EXPECT_LT(d.smashRadius + 0.6f, a.wallRadius - 0.5f * a.wallThickness) << "room to pass";
  bool melee = false, strike = false;
  for (const auto& t : d.triggers) (t.melee ? melee : strike) = true;
  EXPECT_TRUE(melee && strike);
  // The tile lies in the way in, out of the smash's reach.
  EXPECT_LT(a.triggerTile.center.x, -d.smashRadius - 0.6f);
  EXPECT_GT(a.triggerTile.center.x, -a.floorRadius);
  EXPECT_GT(a.exit.x, 0);
  EXPECT_GE(d.attackRate, 1);
}

TEST(BossData, ABadFileIsOneLineNamingTheFileAndField) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"unknown field", [](json& j) { j["health"] = 3; }, "health"},
      {"pause under a second", [](json& j) { j["attackRate"] = 0.5; }, "field 'attackRate'"},
      {"a flat strike",
       [](json& j) {
         j["attack"]["size"] = {1, 0, 1};
       },
       "field 'attack.size'"},
      {"no trigger volume", [](json& j) { j["triggers"] = json::array(); }, "field 'triggers'"},
      {"a trigger without its kind", [](json& j) { j["triggers"][0].erase("melee"); },
       "field 'triggers[0].melee'"},
      {"walls off the floor", [](json& j) { j["arena"]["wallRadius"] = 9; },
       "field 'arena.wallRadius'"},
      {"too few walls", [](json& j) { j["arena"]["walls"] = 2; }, "field 'arena.walls'"},
      {"no smash effect", [](json& j) { j["effects"].erase("smash"); }, "field 'effects.smash'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream in(game::BossDataPath());
    json j = json::parse(in);
    c.edit(j);
    const std::string path = WriteJson(j, "boss.json");
    ExpectDataError([&](const std::string& p) { game::LoadBossData(p); }, path, c.error);
  }
}

// Names the file reads well but that name nothing usable stop the
// registration with one line on the field.
TEST(BossData, ALookAnimatorOrEffectTheGameLacksIsRefusedAtRegistration) {
  game::RegisterCharacterPrefabs();
  struct Case {
    const char* name;
    std::function<void(game::BossData&)> edit;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"a guard's look", [](game::BossData& d) { d.look = "Guard"; }, "field 'look'"},
      {"the door's animator", [](game::BossData& d) { d.animator = "anim/Door.json"; },
       "field 'animator'"},
      {"an unknown effect", [](game::BossData& d) { d.smashFX = "Confetti"; },
       "field 'effects.smash'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::BossData d = game::DefaultBossData();
    c.edit(d);
    ExpectDataError([&](const std::string&) { game::RegisterBossPrefabs(d); }, game::BossDataPath(),
                    c.error);
  }
}

}  // namespace
