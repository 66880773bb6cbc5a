// The effects' designer data: the game's file loads, and a bad file is one
// line naming the file and the field.
#include "game/data/EffectData.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/DataReader.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using nlohmann::json;

// Goes through the names the game itself lists, so a name added to kEffectNames without an entry
// in the file fails here.
TEST(EffectData, TheGamesFileDefinesEveryEffect) {
  const game::EffectData d = game::LoadEffectData(game::EffectDataPath());
  for (const char* name : game::kEffectNames) {
    SCOPED_TRACE(name);
    // Stops the test if the name is absent; at() on the next line would throw instead.
    ASSERT_EQ(d.effects.count(name), 1u);
    EXPECT_FALSE(d.effects.at(name).empty());
  }
  EXPECT_TRUE(d.effects.at("RunDust")[0].particles.looping);
  EXPECT_FALSE(d.effects.at("PowerUpBurst")[0].particles.looping);
  EXPECT_GT(d.effects.at("PowerUpBurst")[0].particles.burstCount, 0);
  EXPECT_TRUE(d.effects.at("PowerUpBurst")[0].particles.playOnAwake) << "by default";
  EXPECT_FALSE(d.effects.at("PowerOut")[0].particles.playOnAwake);
}

// Starts from the shipped file and spoils one thing per row, so the rows depend on its shape:
// MoneyBurst, for example, is expected to have a second emitter.
TEST(EffectData, ABadFileGivesOneLineNamingTheField) {
  hexcape::testing::TempDir dir;
  json complete;
  {
    const engine::DataFile f = engine::DataFile::Open(game::EffectDataPath());
    // Copied out of the file object, which ends with this block, so the rows can go on using it.
    complete = f.Root().json();
  }
  struct Case {
    void (*change)(json&);
    const char* error;
  } cases[] = {
      {[](json& j) { j.erase("PowerOut"); }, "field 'PowerOut': expected a non-empty list"},
      {[](json& j) { j["RunDust"] = json::array(); }, "field 'RunDust': expected a non-empty"},
      {[](json& j) { j["RunDust"][0]["color"] = "dusty"; },
       "field 'RunDust[0].color': expected a colour"},
      {[](json& j) { j["MoneyBurst"][0]["lifetime"] = {0.9, 0.3}; },
       "field 'MoneyBurst[0].lifetime': expected a range [low, high]"},
      {[](json& j) { j["MoneyBurst"][1]["size"] = 0.1; }, "field 'MoneyBurst[1].size'"},
      {[](json& j) { j["WaterSplash"][0]["burst"] = -1; }, "field 'WaterSplash[0].burst'"},
      {[](json& j) {
         // Burst and rate both go to 0, because an emitter with either one above 0 still has
         // something to emit.
         j["WaterSplash"][0]["burst"] = 0;
         j["WaterSplash"][0]["rate"] = 0;
       },
       "field 'WaterSplash[0]': expected an emitter with a burst or a rate above 0"},
      {[](json& j) { j["PowerOut"][0]["shape"] = "Cube"; }, "field 'PowerOut[0].shape'"},
      {[](json& j) { j["PowerOut"][0]["colour"] = "#FFFFFF"; }, "field 'PowerOut[0].colour'"},
      {[](json& j) { j["SwiftnessTrail"][0]["looping"] = 1; },
       "field 'SwiftnessTrail[0].looping': expected true or false"},
  };
  for (const Case& c : cases) {
    // Work on a copy, or the damage of earlier rows would add up and an earlier error could hide
    // the one expected.
    json j = complete;
    c.change(j);
    const std::string path = dir.File("effects.json");
    std::ofstream(path) << j.dump();
    try {
      game::LoadEffectData(path);
      // Reached if the bad file loads. The failure is recorded without an exception, so the loop
      // goes on to the next row.
      ADD_FAILURE() << c.error << ": loaded";
    } catch (const engine::DataError& e) {
      const std::string line = e.what();
      // The message has to begin with the path and ": "; rfind with position 0 tests just the
      // start of the text.
      EXPECT_EQ(line.rfind(path + ": ", 0), 0u) << line;
      EXPECT_NE(line.find(c.error), std::string::npos) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
  }
}

}  // namespace
