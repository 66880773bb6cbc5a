/*
 * Checks the loader of the guards' and hostages' designer data from both sides. One test loads the
 * game's own file and checks the movement, art and sensor layers of its kinds. The other parses
 * that file to a JSON tree, spoils it with one small edit, writes it out as npc.json and expects
 * the load to fail with the matching error text. Because each edit starts from the good file, what
 * the case names is the only thing wrong.
 */
#include "game/data/NpcData.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "game/data/Art.hpp"
#include "tests/support/DataFiles.hpp"

namespace {

using Move = game::EnemyMovementController::EnemyMovementType;
using hexcape::testing::ExpectDataError;
using hexcape::testing::WriteJson;
using nlohmann::json;

TEST(NpcData, TheShippedFileHoldsAStandingASpinningAndAWanderingGuardAndTheHostage) {
  const game::NpcData d = game::LoadNpcData(game::NpcDataPath());
  // These stop the test on a missing kind, since the lines below dereference the results.
  ASSERT_NE(d.Guard("Brute"), nullptr);
  ASSERT_NE(d.Guard("Sentry"), nullptr);
  ASSERT_NE(d.Guard("Guard"), nullptr);
  ASSERT_NE(d.Hostage("Hostage"), nullptr);
  EXPECT_EQ(d.Guard("Brute")->enemyMovementType, Move::Static);
  EXPECT_EQ(d.Guard("Sentry")->enemyMovementType, Move::Rotate);
  EXPECT_NE(d.Guard("Sentry")->rotateSpeed, 0);
  EXPECT_EQ(d.Guard("Guard")->enemyMovementType, Move::Wander);
  EXPECT_GT(d.Guard("Guard")->wanderWaitingTime, 0);
  // Guards and hostages are looked up apart: a hostage's look is not found among the guards.
  EXPECT_EQ(d.Guard("Hostage"), nullptr);
  // Every kind is a look of the art; all look for the player (layer 11) and
  // not for "Phantom"'s layer 14.
  for (const auto* kinds : {&d.guards, &d.hostages}) {
    for (const auto& [look, k] : *kinds) {
      SCOPED_TRACE(look);
      EXPECT_EQ(game::Art::Get().characters().count(look), 1u);
      EXPECT_EQ(k.configuration.aggressionType, game::AggressionType::AlwaysAggressive);
      // Exactly layer 11: the mask is 1 << 11 = 2048, so one more target layer would fail. The
      // line-of-sight mask below need only contain that bit and may hold others.
      EXPECT_EQ(k.sensor.targetableLayers, 1u << 11);
      EXPECT_TRUE(k.sensor.losLayers & (1u << 11));
    }
  }
}

TEST(NpcData, ABadFileIsOneLineNamingTheFileAndField) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    const char* error;
  };
  // The edits use operator[], which adds a key that is absent, so "speed" becomes an extra field
  // beside the valid ones. A braced value such as {40} becomes a JSON array, which is why the
  // layer error points at element [0].
  const std::vector<Case> cases = {
      {"unknown field", [](json& j) { j["speed"] = 3; }, "speed"},
      {"unknown movement",
       [](json& j) { j["guards"]["Guard"]["configuration"]["movementType"] = "Run"; },
       "field 'guards.Guard.configuration.movementType'"},
      {"unknown idle", [](json& j) { j["guards"]["Sentry"]["enemyMovementType"] = "Spin"; },
       "field 'guards.Sentry.enemyMovementType'"},
      {"cone above 360", [](json& j) { j["guards"]["Brute"]["sensor"]["coneOfVisionSize"] = 400; },
       "field 'guards.Brute.sensor.coneOfVisionSize'"},
      {"no attacks", [](json& j) { j["guards"]["Guard"]["configuration"]["attackSpeed"] = 0; },
       "field 'guards.Guard.configuration.attackSpeed'"},
      {"layer out of range",
       [](json& j) { j["hostages"]["Hostage"]["sensor"]["losLayers"] = {40}; },
       "field 'hostages.Hostage.sensor.losLayers[0]'"},
      {"a flat slam",
       [](json& j) {
         // Only the middle number is 0, yet the error names the whole size and not the component.
         j["guards"]["Guard"]["smash"]["size"] = {1, 0, 1};
       },
       "field 'guards.Guard.smash.size'"},
      {"a wanderer that never arrives",
       [](json& j) { j["guards"]["Guard"]["configuration"]["followDistance"] = 1.2; },
       "field 'guards.Guard.configuration.followDistance'"},
      {"missing effect", [](json& j) { j["hostages"]["Hostage"].erase("chainBreakFX"); },
       "field 'hostages.Hostage.chainBreakFX'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream in(game::NpcDataPath());
    // Parsed anew for each case, so no edit carries over into the next.
    json j = json::parse(in);
    c.edit(j);
    const std::string path = WriteJson(j, "npc.json");
    ExpectDataError([&](const std::string& p) { game::LoadNpcData(p); }, path, c.error);
  }
}

}  // namespace
