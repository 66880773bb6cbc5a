#include "game/maze/ColorRandomizer.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/DataFolder.hpp"
#include "game/data/MazeData.hpp"
#include "game/maze/PrefabVariation.hpp"
#include "game/prefabs/MazePrefabs.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using game::ColorRandomizer;
using hexcape::testing::SceneFixture;

game::TileColorScheme Tile(const char* name) {
  return {name, engine::MakeMaterial(name, {1, 1, 1, 1}), nullptr};
}
game::WallColorScheme Wall(const char* name) {
  return {name, nullptr, nullptr, nullptr};
}
game::DoorColorScheme Door(const char* name) {
  return {name, nullptr, nullptr};
}

ColorRandomizer& AddRandomizer(engine::Scene& scene, std::vector<game::TileColorScheme> tiles,
                               std::vector<game::WallColorScheme> walls,
                               std::vector<game::DoorColorScheme> doors) {
  engine::Scene::Batch batch(scene);
  auto& c = scene.CreateObject("ColorRandomizer").AddComponent<ColorRandomizer>();
  c._allTileColorSchemes = std::move(tiles);
  c._allWallColorSchemes = std::move(walls);
  c._allDoorColorSchemes = std::move(doors);
  return c;
}

TEST(ColorRandomizer, DrawsEachListIndependentlyAndTheFirstBecomesTheSingleton) {
  SceneFixture f;
  ColorRandomizer& one = AddRandomizer(f.scene(), {Tile("T")}, {Wall("W")}, {Door("D")});
  EXPECT_EQ(ColorRandomizer::colorRandomizerSingleton.get(), &one);
  EXPECT_EQ(one.currentTileColorScheme.name, "T");
  EXPECT_EQ(one.currentWallColorScheme.name, "W");
  EXPECT_EQ(one.currentDoorColorScheme.name, "D");

  ColorRandomizer& second = AddRandomizer(f.scene(), {Tile("A"), Tile("B")}, {Wall("A"), Wall("B")},
                                          {Door("A"), Door("B")});
  EXPECT_EQ(ColorRandomizer::colorRandomizerSingleton.get(), &one);
  EXPECT_FALSE(second.currentTileColorScheme.name.empty());  // it still draws its own

  // Over many draws every combination appears: the three draws are independent.
  std::set<std::string> combos;
  for (int i = 0; i < 200; ++i) {
    auto& c = AddRandomizer(f.scene(), {Tile("A"), Tile("B")}, {Wall("A"), Wall("B")},
                            {Door("A"), Door("B")});
    combos.insert(c.currentTileColorScheme.name + c.currentWallColorScheme.name +
                  c.currentDoorColorScheme.name);
  }
  EXPECT_EQ(combos.size(), 8u);
}

TEST(ColorRandomizer, TheNextScenesRandomizerReplacesTheDestroyedOne) {
  SceneFixture f([](engine::Scene& s) { AddRandomizer(s, {Tile("T")}, {Wall("W")}, {Door("D")}); });
  ColorRandomizer* first = ColorRandomizer::colorRandomizerSingleton.get();
  ASSERT_NE(first, nullptr);
  f.scenes.Reload();
  f.Frames(1);
  ASSERT_NE(ColorRandomizer::colorRandomizerSingleton.get(), nullptr);
  EXPECT_EQ(ColorRandomizer::colorRandomizerSingleton->gameObject().scene().name(),
            f.scene().name());
}

TEST(PrefabVariation, ShowsOneFreshVariationWhileEnabledAndNoneWhileDisabled) {
  SceneFixture f;
  engine::Scene& s = f.scene();
  engine::GameObject* root = nullptr;
  game::PrefabVariation* pv = nullptr;
  {
    engine::Scene::Batch batch(s);
    root = &s.CreateObject("Prop");
    for (int i = 0; i < 3; ++i)
      s.CreateObject("V" + std::to_string(i), &root->transform()).SetActive(false);
    pv = &root->AddComponent<game::PrefabVariation>();
    for (int i = 0; i < 3; ++i)
      pv->variations.emplace_back(&root->transform().GetChild(i).gameObject());
  }
  auto shown = [&] {
    int n = 0;
    for (const auto& v : pv->variations) n += v->activeSelf();
    return n;
  };
  std::set<int> picked;
  for (int round = 0; round < 30; ++round) {
    EXPECT_EQ(shown(), 1);
    for (int i = 0; i < 3; ++i) {
      if (pv->variations[i]->activeSelf()) picked.insert(i);
    }
    root->SetActive(false);
    EXPECT_EQ(shown(), 0);
    root->SetActive(true);
  }
  EXPECT_EQ(picked.size(), 3u);
}

// Bad designer data gets one line naming the file, the field and what was expected.
TEST(MazeData, BadFieldsNameTheFileTheFieldAndTheExpectation) {
  const std::string dir = engine::DataFolder::Path();
  std::ifstream in(game::DataPath("maze/maze.json"));
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    std::string from, to, field;
  };
  for (const Case& c : {Case{"\"chanceOfErasingTile\": 0.3", "\"chanceOfErasingTile\": \"x\"",
                             "grid.chanceOfErasingTile"},
                        Case{"\"height\": 1.0", "\"height\": -1", "wall.height"},
                        Case{"\"gap\": 0.92", "\"gap\": 3", "door.gap"},
                        Case{"\"triggerSize\": [0.92, 1.2, 1.6]", "\"triggerSize\": [0.92, 1.2]",
                             "door.triggerSize"},
                        Case{"\"tag\": \"Tile\",", "", "floor.tag"},
                        Case{"\"layer\": 9", "\"layer\": 40", "wall.layer"}}) {
    std::string text = good;
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    const std::string path = dir + "/maze.json";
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

TEST(MazeData, TheDoorAnimatorMustHoldTheDoorsParameters) {
  for (auto [asset, trigger] :
       {std::pair{"anim/Door.json", "Knock"}, std::pair{"anim/Missing.json", "Open"}}) {
    game::MazeContent content = game::DefaultMazeContent();
    content.settings.doorAnimator = asset;
    content.settings.doorAnimationTrigger = trigger;
    engine::Log::Capture log;
    try {
      game::RegisterMazePrefabs(content);
      ADD_FAILURE() << "accepted " << asset << " with " << trigger;
    } catch (const game::DataError& e) {
      EXPECT_NE(std::string(e.what()).find("'door.animator'"), std::string::npos) << e.what();
    }
  }
}

TEST(MazeData, ColourSchemesNeedOneEntryAndRealColours) {
  const std::string dir = engine::DataFolder::Path();
  std::ifstream in(game::DataPath("colors/maze.json"));
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const game::MazeColors colors = game::LoadMazeColors(game::DataPath("colors/maze.json"));
  EXPECT_FALSE(colors.tileSchemes.empty());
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
