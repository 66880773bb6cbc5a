/*
 * Exercises a room tile's walls, doors, add-ons, random openings, alarm and colours on rooms made
 * from the real template. Each test builds its own MazeScene, makes rooms through NewRoom, calls
 * the tile directly, then reads back both the tile's wall and door lists and the state of the side
 * objects. The two can differ: OpenSide changes both, while SetAsEntrance, SetAsExit and
 * RandomizeSides open sides without touching the lists. The grid's done event and the colour
 * randomizer singleton are static, so they reach across rooms. Results that depend on destruction
 * or late building are read after a PhysicsStep.
 */
#include "game/maze/Tile.hpp"

#include <gtest/gtest.h>

#include "engine/core/Prefab.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/maze/ColorRandomizer.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "tests/support/MazeFixture.hpp"
#include "tests/support/PrefabChecks.hpp"

namespace {

using game::Side;
using game::Tile;
using hexcape::testing::MazeScene;

// One room of the real template, outside any board.
Tile& NewRoom(MazeScene& m) {
  // Neither lookup is checked, so MazeRoom must be in the catalogue and carry a Tile. The returned
  // reference points into the scene and is good only while that scene and room live.
  return *m.scene().Instantiate(*engine::PrefabCatalogue::Find("MazeRoom")).GetComponent<Tile>();
}

TEST(Tile, StartsWithSixPlainWallsInDirectionOrder) {
  MazeScene m;
  Tile& t = NewRoom(m);
  EXPECT_EQ(t.walls(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(t.doors().empty());
  ASSERT_EQ(t._sides.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    const Side& s = *t.side(k);
    EXPECT_EQ(s.gameObject().name(), "Side" + std::to_string(k));
    EXPECT_FALSE(s.IsDoor());
    EXPECT_TRUE(s.plainWall()->activeSelf());
    EXPECT_FALSE(s.doorWall()->activeSelf());
    // Side k faces direction k: 0 up-right (30 degrees from +z toward +x), 1 right, ...
    const engine::Vec3 out = s.transform().position() - t.transform().position();
    // Angles run from +z, so the sine gives x and the cosine z. Side 1 is at 90 degrees and lies
    // at (1.04, 0); side 0 is at 30 degrees, at about (0.52, 0.90).
    const float a = (30.0f + 60.0f * float(k)) * engine::kDeg2Rad;
    EXPECT_NEAR(out.x, std::sin(a) * 1.04f, 1e-4f);
    EXPECT_NEAR(out.z, std::cos(a) * 1.04f, 1e-4f);
  }
  EXPECT_TRUE(t.gameObject().CompareTag("Tile"));
  EXPECT_NE(t.transform().Find("Exit"), nullptr);
}

TEST(Tile, OpenSideRecordsEachDoorOnce) {
  MazeScene m;
  Tile& t = NewRoom(m);
  t.OpenSide(3);
  EXPECT_EQ(t.walls(), (std::vector<int>{0, 1, 2, 4, 5}));
  EXPECT_EQ(t.doors(), (std::vector<int>{3}));
  EXPECT_TRUE(t.side(3)->IsDoor());
  EXPECT_FALSE(t.side(3)->plainWall()->activeSelf());
  EXPECT_TRUE(t.side(3)->doorWall()->activeSelf());
  // Side 3 has already left the walls list, so a second call must neither add another door entry
  // nor remove another wall.
  t.OpenSide(3);
  EXPECT_EQ(t.doors(), (std::vector<int>{3}));
  EXPECT_EQ(t.walls().size(), 5u);
}

TEST(Tile, EntranceAndExitOpenTheirSidesDirectlyAndPlaceTheirAddOns) {
  game::RegisterCharacterPrefabs();  // the boss add-on
  MazeScene m;
  Tile& t = NewRoom(m);
  t.SetAsEntrance();
  EXPECT_TRUE(t.isEntrance());
  EXPECT_TRUE(t.side(4)->IsDoor());
  // Side 4 is now a door, yet the lists still count it as a wall. Code that needs the real state
  // of a side has to ask the side, not the lists.
  EXPECT_EQ(t.walls(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(t.doors().empty());
  EXPECT_EQ(t._entranceAddonSpot->transform().childCount(), 1);

  Tile& e = NewRoom(m);
  e.SetAsExit();
  EXPECT_TRUE(e.isExit());
  EXPECT_TRUE(e.side(1)->IsDoor());
  // An ASSERT, since GetChild(0) on the next line needs the child to exist.
  ASSERT_EQ(e._exitAddonSpot->transform().childCount(), 1);
  engine::Transform& addon = e._exitAddonSpot->transform().GetChild(0);
  ASSERT_NE(addon.Find("Finish"), nullptr);
  EXPECT_TRUE(addon.Find("Finish")->gameObject().CompareTag("Finish"));
  ASSERT_NE(addon.Find("Boat"), nullptr);
  EXPECT_GE(addon.Find("Boat")->childCount(), 1);

  // A boss exit replaces the exit add-on by the boss add-on.
  ASSERT_NE(e._bossAddon, nullptr);
  e.SetBossExit();
  // The step lets the removal of the old add-on take effect, so the count below sees the boss
  // add-on alone.
  m.PhysicsStep();
  ASSERT_EQ(e._exitAddonSpot->transform().childCount(), 1);
  // Only addresses are compared. The old add-on has been replaced, so its members must not be read
  // from here on.
  EXPECT_NE(&e._exitAddonSpot->transform().GetChild(0), &addon);
  engine::Transform& boss = e._exitAddonSpot->transform().GetChild(0);
  EXPECT_EQ(boss.gameObject().name(), e._bossAddon->name);
  // Its way out still ends at a finish.
  const engine::Transform* finish = hexcape::testing::FindInTree(boss, "Finish");
  EXPECT_TRUE(finish && finish->gameObject().CompareTag("Finish"));
}

TEST(Tile, RandomizeExtraDoorsOpensFewerThanTheWallsLeft) {
  MazeScene m;
  std::set<std::size_t> counts;
  for (int i = 0; i < 200; ++i) {
    Tile& t = NewRoom(m);
    t.RandomizeExtraDoors();
    EXPECT_LE(t.doors().size(), 5u);
    counts.insert(t.doors().size());
  }
  // No count exceeds 5, so six distinct values can only be 0 to 5. No seed is set here; the 200
  // rooms make it very unlikely that a value is missed.
  EXPECT_EQ(counts.size(), 6u);  // 0 to 5 doors all occur

  Tile& full = NewRoom(m);
  for (int k = 0; k < 6; ++k) full.OpenSide(k);
  full.RandomizeExtraDoors();  // no walls left: draws 0, opens nothing
  EXPECT_EQ(full.doors().size(), 6u);
}

TEST(Tile, GridIsDoneOpensOnlyRoomsWithoutDoors) {
  MazeScene m;
  Tile& closed = NewRoom(m);
  Tile& one = NewRoom(m);
  one.OpenSide(2);
  // One raise reaches both rooms, because each subscribed to the same static event when it was
  // created.
  game::Grid::GridIsDone.Invoke();
  EXPECT_EQ(closed.doors(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(closed.side(k)->IsDoor());
  // A single door is enough for the room to be left as it is; its other five walls stay closed.
  EXPECT_EQ(one.doors(), (std::vector<int>{2}));
}

TEST(Tile, DestroyedRoomsLeaveGridIsDone) {
  MazeScene m;
  // Measured against a starting count, so subscribers from elsewhere do not disturb the result.
  const std::size_t before = game::Grid::GridIsDone.subscriberCount();
  Tile& t = NewRoom(m);
  EXPECT_EQ(game::Grid::GridIsDone.subscriberCount(), before + 1);
  m.scene().Destroy(t.gameObject());
  m.PhysicsStep();
  EXPECT_EQ(game::Grid::GridIsDone.subscriberCount(), before);
  game::Grid::GridIsDone.Invoke();  // harmless
}

TEST(Tile, SetAlarmLightsEveryRemainingSide) {
  MazeScene m;
  Tile& t = NewRoom(m);
  // After the step the tile reports this side as null, so SetAlarm has to skip the gap and still
  // reach sides 3 to 5.
  m.scene().Destroy(t.side(2)->gameObject());
  m.PhysicsStep();
  t.SetAlarm();
  int lit = 0;
  for (int k = 0; k < 6; ++k) {
    if (k == 2) {
      EXPECT_EQ(t.side(k), nullptr);
      continue;
    }
    const Side& s = *t.side(k);
    ASSERT_EQ(s.alarmLights().size(), 1u);
    const auto& lamp = *s.alarmLights()[0];
    EXPECT_EQ(lamp.GetComponent<engine::MeshRenderer>()->material(), s.alarmLightLit);
    EXPECT_TRUE(lamp.GetComponentInChildren<engine::ParticleSystem>(true)->isEmitting());
    ++lit;
  }
  EXPECT_EQ(lit, 5);
}

TEST(Tile, RandomizeTileSparesEntranceAndExitAndDrawsOtherwise) {
  MazeScene m;
  Tile& entrance = NewRoom(m);
  entrance.SetAsEntrance();
  Tile& exit = NewRoom(m);
  exit.SetAsExit();
  Tile& plain = NewRoom(m);
  // A chance of 1 is certain to switch off an ordinary room, as the plain one below shows, so
  // staying active here comes from the exemption and not from a lucky draw.
  entrance.RandomizeTile(1);
  exit.RandomizeTile(1);
  EXPECT_TRUE(entrance.gameObject().activeSelf());
  EXPECT_TRUE(exit.gameObject().activeSelf());
  plain.RandomizeTile(1);
  EXPECT_FALSE(plain.gameObject().activeSelf());
  Tile& kept = NewRoom(m);
  kept.RandomizeTile(-1);  // never below a value in [0, 1]
  EXPECT_TRUE(kept.gameObject().activeSelf());
}

TEST(Tile, RandomizeSidesLeavesDoorsAndTheListsAlone) {
  MazeScene m;
  Tile& t = NewRoom(m);
  t.OpenSide(0);
  t.RandomizeSides(1);
  // A chance of 1 opens all six sides, but the door list still holds only side 0, the one opened
  // through OpenSide.
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(t.side(k)->IsDoor());
  EXPECT_EQ(t.doors(), (std::vector<int>{0}));
  Tile& u = NewRoom(m);
  u.RandomizeSides(-1);
  for (int k = 0; k < 6; ++k) EXPECT_FALSE(u.side(k)->IsDoor());
}

TEST(Tile, PaintsItsFloorWithTheLevelSchemeOrKeepsTheTemplate) {
  {
    // The inner block ends this scene before the second half starts, which needs the colour
    // singleton to be empty.
    MazeScene m;
    Tile& t = NewRoom(m);
    t.OpenSide(0);
    m.PhysicsStep();  // a door wall opened before the first step is built after it
    const auto& scheme = game::ColorRandomizer::colorRandomizerSingleton->currentTileColorScheme;
    ASSERT_EQ(t._groundRend->materials().size(), 2u);
    EXPECT_EQ(t._groundRend->materials()[0], scheme.tileBase);
    EXPECT_EQ(t._groundRend->materials()[1], scheme.tileFloor);
    const auto& wall = game::ColorRandomizer::colorRandomizerSingleton->currentWallColorScheme;
    const Side& s = *t.side(0);
    // The wall's material slots run top, main, base, which is why the checks on the bare scene
    // read slot 1 for the main colour.
    EXPECT_EQ(t.side(1)->plainWallRend()->materials(),
              (std::vector{wall.wallTop, wall.wallMain, wall.wallBase}));
    EXPECT_EQ(s.doorWallRend()->materials(), t.side(1)->plainWallRend()->materials());
    const auto& door = game::ColorRandomizer::colorRandomizerSingleton->currentDoorColorScheme;
    EXPECT_EQ(s.lDoorRend()->material(), door.doorBase);
    EXPECT_EQ(s.rDoorRend()->material(), door.doorBase);
    EXPECT_EQ(s.lDoorBarRend()->material(), door.doorBar);
    EXPECT_EQ(s.rDoorBarRend()->material(), door.doorBar);
  }
  // This scene has no colour randomizer, so floor, walls and doors must keep the materials the
  // template came with.
  MazeScene bare(false);
  EXPECT_FALSE(game::ColorRandomizer::colorRandomizerSingleton);
  Tile& t = NewRoom(bare);
  t.OpenSide(3);
  bare.PhysicsStep();
  const auto& colors = game::DefaultMazeContent().colors;
  EXPECT_EQ(t._groundRend->materials()[0], colors.templateTile.tileBase);
  EXPECT_EQ(t.side(2)->plainWallRend()->materials()[1], colors.templateWall.wallMain);
  EXPECT_EQ(t.side(3)->doorWallRend()->materials()[1], colors.templateWall.wallMain);
  EXPECT_EQ(t.side(3)->lDoorRend()->material(), colors.templateDoor.doorBase);
}

}  // namespace
