/*
 * Checks the session loader on a small JSON document built here instead of the game's own file.
 * The loader gets a map of level assets and turns the level names in the document into shared
 * pointers from that map, so the tests can compare assets by address. One test reads the complete
 * document back; the other replaces, removes or adds one field at a time and expects the error to
 * name the field and what it should hold.
 */
#include "game/data/SessionData.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/DataFiles.hpp"

namespace {

using nlohmann::json;

using LevelMap = std::map<std::string, std::shared_ptr<const game::LevelSettings>>;

// Bare assets with only a name set, each keyed by that name, which is how the loader finds them.
LevelMap Levels() {
  LevelMap levels;
  for (const char* name : {"first", "second", "boss"}) {
    auto s = std::make_shared<game::LevelSettings>();
    s->name = name;
    levels.emplace(name, s);
  }
  return levels;
}

// Valid in every field. The single numbers all differ, so a value read into the wrong member would
// show.
json Complete() {
  return json::parse(R"({
    "orderedLevels": ["first", "second", "first"],
    "templateLevels": ["boss"],
    "skinUnlockRate": 0.3,
    "assistModeTimer": 45,
    "endCinematicDuration": 1.5,
    "chanceOfMoneyOnProps": 0.25,
    "monetFoundOnProps": [2, 6],
    "privacyPolicyUrl": "http://hexcape.example/privacy"
  })");
}

std::string Write(const json& j) {
  return hexcape::testing::WriteJson(j, "session.json");
}

TEST(SessionData, ReadsEveryFieldAndTheLevelsByName) {
  const LevelMap levels = Levels();
  const game::SessionData d = game::LoadSessionData(Write(Complete()), levels);
  // Three names must give three entries: merging the repeated "first" would fail here, before the
  // indexes below are used.
  ASSERT_EQ(d.levelSettings.size(), 3u);
  // A level may be played twice: both entries share the asset.
  EXPECT_EQ(d.levelSettings[0], levels.at("first"));
  // Shared pointers compare by address, so an equal copy of the level would not pass.
  EXPECT_EQ(d.levelSettings[2], levels.at("first"));
  ASSERT_EQ(d.levelTemplateSettings.size(), 1u);
  EXPECT_EQ(d.levelTemplateSettings[0]->name, "boss");
  EXPECT_FLOAT_EQ(d.skinUnlockRate, 0.3f);
  EXPECT_FLOAT_EQ(d.assistModeTimer, 45);
  EXPECT_FLOAT_EQ(d.endCinematicDuration, 1.5f);
  EXPECT_FLOAT_EQ(d.chanceOfMoneyOnProps, 0.25f);
  EXPECT_EQ(d.monetFoundOnProps, engine::Vec2(2, 6));
  EXPECT_EQ(d.privacyPolicyUrl, "http://hexcape.example/privacy");
}

TEST(SessionData, ABadValueGivesOneLineNamingTheFileAndTheField) {
  struct Case {
    const char* field;
    json value;  // null: the field is left out
    const char* error;
  };
  const Case cases[] = {
      {"orderedLevels", json::array(), "expected a non-empty array of level asset names"},
      {"orderedLevels", nullptr, "but it is missing"},
      {"templateLevels", json::array({"boss", "nope"}),
       "field 'templateLevels[1]': expected the name of a level asset in levels/, got \"nope\""},
      {"templateLevels", "boss", "expected a non-empty array of level asset names"},
      {"skinUnlockRate", 1.5, "expected a share from 0 to 1, got 1.5"},
      {"skinUnlockRate", -0.1, "expected a share from 0 to 1"},
      {"assistModeTimer", -1, "expected seconds, 0 or more, got -1"},
      {"endCinematicDuration", "2", "expected seconds, 0 or more, got \"2\""},
      {"chanceOfMoneyOnProps", 2, "expected a chance from 0 to 1, got 2"},
      {"monetFoundOnProps", json::array({8, 3}),
       "expected a list [minimum, maximum] with 0 <= minimum <= maximum"},
      {"monetFoundOnProps", json::array({-1, 3}), "with 0 <= minimum <= maximum"},
      {"monetFoundOnProps", json::array({3}), "expected a list [minimum, maximum] of amounts"},
      {"privacyPolicyUrl", "ftp://hexcape.example", "expected an http or https address"},
      {"privacyPolicyUrl", "https://", "expected an http or https address"},
      {"privacyPolicyUrl", nullptr, "but it is missing"},
      {"skinUnlockRates", 0.5, "expected a known field"},
  };
  const LevelMap levels = Levels();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    json j = Complete();
    // Assigning the null would leave the key in place with a null value, which is not the same as
    // a missing field.
    if (c.value.is_null())
      j.erase(c.field);
    else
      j[c.field] = c.value;
    const auto load = [&](const std::string& path) { game::LoadSessionData(path, levels); };
    const std::string path = Write(j);
    // The closing quote is left off so that the text also matches an element, as in
    // 'templateLevels[1]'. The file is loaded twice, once to check the field and once to check the
    // expectation.
    hexcape::testing::ExpectDataError(load, path, std::string("field '") + c.field);
    hexcape::testing::ExpectDataError(load, path, c.error);
  }
}

}  // namespace
