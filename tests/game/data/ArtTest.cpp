/*
 * Checks the art file's loader: light, fog, named colours, skins and character looks. Load gives
 * an object that tests true, or a false one with the reason in the error string. The tests derive
 * their files from the one good text kGood, by replacing a piece of it or inserting a section
 * before its last brace, so each refusal has a single cause. The shipped file is loaded as well,
 * and its colours are held against the pickup names.
 */
#include "game/data/Art.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/render/Mesh.hpp"
#include "game/models/PickupModels.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using hexcape::testing::TempDir;

// The edits below find their place by exact text, so the spacing and number formats here matter.
// Wall and Glass are the two colours that skins and looks may name in these tests; Wall has six
// digits, Glass eight, the last two being its alpha.
const char* kGood = R"({
  "environment": {"lightDirection": [0.3, -1, 0.2], "lightColor": "#FFFFFF", "skyAmbient": "#808080",
                  "groundAmbient": [0.2, 0.2, 0.2], "fogColor": "#7FC4E0", "fogStart": 10, "fogEnd": 50,
                  "shadowStrength": 0.5},
  "colors": {"Wall": "#5FB3A6", "Glass": "#FF000080"}
})";

std::string Write(TempDir& dir, const std::string& text) {
  const std::string path = dir.File("art.json");
  // The stream is a temporary and closes at the end of this statement, so the text is on disk
  // before the caller loads the path.
  std::ofstream(path) << text;
  return path;
}

// Hex pairs become fractions of 255: 5F is 95, so Wall's red is about 0.373, and the alpha 80 is
// 128, about 0.502, which leaves the glass material transparent.
TEST(Art, LoadsTheLightFogAndNamedColours) {
  TempDir dir;
  std::string error;
  auto art = game::Art::Load(Write(dir, kGood), &error);
  ASSERT_TRUE(art) << error;
  EXPECT_FLOAT_EQ(art->environment.fogEnd, 50);
  EXPECT_NEAR(art->Color("Wall").x, 0x5F / 255.0f, 1e-6);
  EXPECT_NEAR(art->Color("Glass").w, 0x80 / 255.0f, 1e-6);
  EXPECT_TRUE(art->Material("Glass", "glass")->transparent);
  EXPECT_EQ(art->Material("Wall"), art->Material("Wall")) << "materials are shared";
}

// Each row swaps one piece of kGood for a value of the right place but wrong content: a fog that
// ends at 5 though it starts at 10, a light that shines upwards, a colour of five digits, a
// strength above 1.
TEST(Art, ABadFieldIsOneLineNamingTheFileAndTheField) {
  struct Case {
    std::string from, to, field;
  } cases[] = {
      {"\"fogEnd\": 50", "\"fogEnd\": 5", "environment.fogEnd"},
      {"\"#FFFFFF\"", "\"white\"", "environment.lightColor"},
      {"[0.3, -1, 0.2]", "[0.3, 1, 0.2]", "environment.lightDirection"},
      {"\"#5FB3A6\"", "\"#5FB3A\"", "colors.Wall"},
      {"\"shadowStrength\": 0.5", "\"shadowStrength\": 2", "environment.shadowStrength"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string text = kGood;
    // A "from" text that kGood no longer holds makes find return npos, and replace then throws
    // std::out_of_range, so change both together.
    text.replace(text.find(c.from), c.from.size(), c.to);
    const std::string path = Write(dir, text);
    std::string error;
    EXPECT_FALSE(game::Art::Load(path, &error)) << c.field;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("'" + c.field + "'"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(game::Art::Load(Write(dir, "{ not json"), &error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
}

TEST(Art, TheShippedFileLoadsAndNamesEveryColourTheModelsUse) {
  std::string error;
  ASSERT_TRUE(game::Art::Load(game::Art::DefaultPath(), &error)) << error;
  // The capture has to exist before the models are registered, or errors logged during
  // registration would not be counted at the end.
  engine::Log::Capture capture;
  game::RegisterPickupModels();
  for (const std::string& name : game::PickupNames()) {
    // The colour is asked of Art::Get(), not of the object loaded above, which is gone once its
    // check is done.
    EXPECT_TRUE(game::Art::Get().HasColor(name)) << name;
    EXPECT_TRUE(engine::MeshCatalogue::Get("Pickup" + name)) << name;
  }
  EXPECT_EQ(capture.errors(), 0);
}

}  // namespace

namespace {

TEST(Art, SkinsNameKnownColoursAndHeadgear) {
  hexcape::testing::TempDir dir;
  struct Case {
    std::string skins;
    std::string error;  // "" loads
  } cases[] = {
      {R"([{"name": "Chef", "body": "Wall", "hat": "ChefHat", "hatColor": "Glass",
            "backpack": false}])",
       ""},
      {R"([{"name": "A", "body": "Purple"}])", "'skins[0].body'"},
      {R"([{"name": "A", "hat": "Crown"}])", "'skins[0].hat': expected one of \"\", \"PlayerCap\""},
      {R"([{"name": "A", "backpack": 1}])", "'skins[0].backpack'"},
      {R"([])", "'skins'"},
      // The name is the skin's template and display name: present and its own.
      {R"([{"body": "Wall"}])", "'skins[0].name': expected a skin's display name"},
      {R"([{"name": "A"}, {"name": "A"}])", "'skins[1].name': expected a display name no other"},
      {R"([{"name": "Player"}])", "'skins[0].name'"},
  };
  for (const Case& c : cases) {
    std::string text = kGood;
    // The last brace closes the root object, so the section lands there as one more member, after
    // "colors".
    text.insert(text.rfind('}'), ", \"skins\": " + c.skins);
    const std::string path = Write(dir, text);
    std::string error;
    auto art = game::Art::Load(path, &error);
    if (c.error.empty()) {
      ASSERT_TRUE(art) << error;
      // These checks are written for the one row that loads, the Chef; a second loading row would
      // need its own expectations.
      EXPECT_EQ(art->skins().size(), 1u);
      EXPECT_EQ(art->Skin(0).name, "Chef");
      EXPECT_EQ(art->FindSkin("Chef"), 0);
      EXPECT_EQ(art->FindSkin("Ninja"), -1);
      EXPECT_EQ(art->Skin(0).hat, "ChefHat");
      EXPECT_FALSE(art->Skin(0).backpack);
      EXPECT_EQ(art->Skin(7).body, "Wall") << "out of range gives the first";
    } else {
      EXPECT_FALSE(art) << c.skins;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(Art, CharacterLooksNameTheirKindAndKnownColours) {
  hexcape::testing::TempDir dir;
  struct Case {
    std::string look;
    std::string error;  // "" loads
  } cases[] = {
      {R"({"kind": "Guard", "body": "Wall", "hat": ""})", ""},
      {R"({"kind": "Dragon"})", "'characters.G.kind'"},
      {R"({"body": "Wall"})", "'characters.G.kind'"},
      {R"({"kind": "Boss", "accent": "Purple"})", "'characters.G.accent'"},
      {R"({"kind": "Guard", "body": "Wall", "hat": "", "scale": 1.3})", ""},
      {R"({"kind": "Guard", "scale": 0.4})", "'characters.G.scale': expected a size from 0.5 to 2"},
      {R"({"kind": "Guard", "scale": "big"})", "'characters.G.scale'"},
      // The default skin is "Runner": a character of that name would hide it.
      {R"({"kind": "Guard"})", "'characters.Runner': expected a character name that is not a"},
  };
  for (const Case& c : cases) {
    std::string text = kGood;
    const bool runner = c.error.find("Runner") != std::string::npos;
    // Doubled braces are literal ones for fmt, so a look {"kind": "Boss"} under G becomes ,
    // "characters": {"G": {"kind": "Boss"}}.
    text.insert(text.rfind('}'),
                fmt::format(", \"characters\": {{\"{}\": {}}}", runner ? "Runner" : "G", c.look));
    std::string error;
    auto art = game::Art::Load(Write(dir, text), &error);
    if (c.error.empty()) {
      ASSERT_TRUE(art) << error;
      ASSERT_EQ(art->characters().count("G"), 1u);
      const game::CharacterLook& look = art->characters().at("G");
      // Both loading rows share these checks and so give the same kind, body and hat. They differ
      // in scale: 1.3 where the look's text says so, otherwise the default of 1.
      EXPECT_EQ(look.kind, game::CharacterKind::Guard);
      EXPECT_EQ(look.body, "Wall");
      EXPECT_EQ(look.hat, "");
      EXPECT_FLOAT_EQ(look.scale, c.look.find("1.3") != std::string::npos ? 1.3f : 1.0f);
    } else {
      EXPECT_FALSE(art) << c.look;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

}  // namespace
