/*
 * Exercises how a colour randomizer draws one tile, one wall and one door scheme from its three
 * lists, and how a prefab variation shows a single child at a time. Small helpers build schemes
 * that carry little besides a name, so a draw can be read back as text. Objects are assembled
 * inside a scene batch that closes before the checks read their public state. The randomizer tests
 * also read a static singleton, which is not tied to one scene.
 */
#include "game/maze/ColorRandomizer.hpp"

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "game/maze/PrefabVariation.hpp"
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
  // The batch stays open while the three lists are filled and closes on return. Callers read the
  // drawn schemes straight afterwards, so the lists have to be complete by then.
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
  // Two names in three lists give 2 * 2 * 2 = 8 strings, from AAA to BBB. With even draws a given
  // string is missed 200 times with chance (7/8)^200, about 2.5e-12. One index shared by the lists
  // would give only AAA and BBB.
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
  // Use this raw pointer only before the reload; it may dangle afterwards, so the later checks go
  // through the singleton again.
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
    // The children start inactive, so a shown one is the component's pick.
    for (int i = 0; i < 3; ++i)
      s.CreateObject("V" + std::to_string(i), &root->transform()).SetActive(false);
    pv = &root->AddComponent<game::PrefabVariation>();
    for (int i = 0; i < 3; ++i)
      pv->variations.emplace_back(&root->transform().GetChild(i).gameObject());
  }
  // Counts each child's own flag, which hiding the root does not change. A count of 0 therefore
  // means the component itself hid its pick.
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
  // With even picks, a given child is missed in all 30 rounds with chance (2/3)^30, about 5e-6.
  EXPECT_EQ(picked.size(), 3u);
}

}  // namespace
