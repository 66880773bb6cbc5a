/*
 * Covers the edges where rooms meet: overlapping sides settle until one is left, the survivor
 * builds its wall, a breaker destroys a side, and doors open and close for visitors. Tests create
 * rooms from the MazeRoom prefab or generate a whole maze, set doors and IDs, and then run a
 * physics step, because settling and the first building wait for it. Later checks place tagged
 * boxes at a side and step again, or run for seconds where animation or clean-up takes time.
 * Materials are compared with the schemes held by the colour randomizer's singleton.
 */
#include "game/maze/Side.hpp"

#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/maze/ColorRandomizer.hpp"
#include "game/maze/DoorController.hpp"
#include "game/maze/DoorPose.hpp"
#include "tests/support/MazeFixture.hpp"

namespace {

using game::Side;
using game::Tile;
using hexcape::testing::MazeScene;

// The scene owns the room, so the returned reference must not be used after the scene or the room
// is gone.
Tile& RoomAt(MazeScene& m, engine::Vec3 position) {
  engine::GameObject& go = m.scene().Instantiate(*engine::PrefabCatalogue::Find("MazeRoom"),
                                                 position, engine::QuatIdentity());
  return *go.GetComponent<Tile>();
}

// Two rooms side by side: a's side 1 (right) and b's side 4 (left) share an edge.
struct Pair {
  // 2.08 is the width of a room, so a's right edge and b's left edge coincide at x = 1.04 and the
  // two sides overlap. The members only refer to rooms in m, so a Pair must not outlive it.
  explicit Pair(MazeScene& m) : a(RoomAt(m, {0, 0, 0})), b(RoomAt(m, {2.08f, 0, 0})) {}
  Tile& a;
  Tile& b;
  Side& left() { return *a.side(1); }
  Side& right() { return *b.side(4); }
};

// Reads the side's own flag, so a side does not count as lost merely because its room is hidden.
bool Shown(const Side& s) {
  return s.gameObject().activeSelf();
}

TEST(Side, OverlappingSidesSettleAtTheFirstPhysicsStep) {
  struct Case {
    const char* name;
    bool leftDoor, rightDoor;
    int leftId, rightId;
    bool leftStays, rightStays;
  };
  // Being a door is weighed before the ID: in the first case the door with ID 1 stays although the
  // plain wall has 900. IDs decide only between two sides of the same kind.
  for (const Case& c :
       {Case{"door beats a plain wall with a higher ID", true, false, 1, 900, true, false},
        Case{"a plain wall loses to a door with a lower ID", false, true, 900, 1, false, true},
        Case{"two plain walls: the higher ID stays", false, false, 5, 9, false, true},
        Case{"two doors: the higher ID stays", true, true, 9, 5, true, false}}) {
    SCOPED_TRACE(c.name);
    MazeScene m;
    Pair p(m);
    if (c.leftDoor) p.a.OpenSide(1);
    if (c.rightDoor) p.b.OpenSide(4);
    // IDs are random at creation, so they are fixed by hand here, before the step that compares
    // them.
    p.left().ID = c.leftId;
    p.right().ID = c.rightId;
    m.PhysicsStep();
    EXPECT_EQ(Shown(p.left()), c.leftStays);
    EXPECT_EQ(Shown(p.right()), c.rightStays);
    // Sides that face no neighbour keep their state.
    for (int k : {0, 2, 3, 4, 5}) EXPECT_TRUE(Shown(*p.a.side(k)));
  }
}

TEST(Side, AWallIsBuiltWhenItFirstShowsAfterTheSidesFirstStep) {
  MazeScene m;
  Pair p(m);
  p.a.OpenSide(1);
  p.b.OpenSide(4);
  // 9 beats 5 between two doors, which makes left the survivor that gets built and right the loser
  // that stays empty.
  p.left().ID = 9;
  p.right().ID = 5;
  p.a.side(5)->SetAlarm();  // before its lamp exists
  // Before the first step the door walls are shown but still empty.
  EXPECT_TRUE(p.left().doorWall()->activeSelf());
  EXPECT_FALSE(p.left().doorWallBuilt());
  EXPECT_TRUE(p.left().doorWall()->components().empty());
  EXPECT_EQ(p.left().lDoorRend(), nullptr);
  m.PhysicsStep();
  // The surviving door is built, with the level's colours; the loser never is.
  ASSERT_TRUE(p.left().doorWallBuilt());
  EXPECT_NE(p.left().doorWall()->GetComponentInChildren<game::DoorController>(), nullptr);
  const auto& door = game::ColorRandomizer::colorRandomizerSingleton->currentDoorColorScheme;
  EXPECT_EQ(p.left().rDoorBarRend()->material(), door.doorBar);
  EXPECT_FALSE(Shown(p.right()));
  EXPECT_FALSE(p.right().doorWallBuilt());
  EXPECT_FALSE(p.a.side(0)->doorWallBuilt());  // never opened
  ASSERT_TRUE(p.a.side(0)->plainWallBuilt());
  EXPECT_FALSE(p.left().plainWallBuilt());
  EXPECT_FALSE(p.right().plainWallBuilt());
  // A lamp built after the alarm comes on lit.
  ASSERT_EQ(p.a.side(5)->alarmLights().size(), 1u);
  EXPECT_EQ(p.a.side(5)->alarmLights()[0]->GetComponent<engine::MeshRenderer>()->material(),
            p.a.side(5)->alarmLightLit);
  // Once settled, a side builds its door wall as it opens.
  p.a.OpenSide(0);
  ASSERT_TRUE(p.a.side(0)->doorWallBuilt());
  EXPECT_EQ(p.a.side(0)->lDoorRend()->material(), door.doorBase);
  // The door frame wears the wall's materials, not the door's. Side 0 settled as a plain wall
  // before it was opened, so it now has both walls and they can be compared directly.
  EXPECT_EQ(p.a.side(0)->doorWallRend()->materials(), p.a.side(0)->plainWallRend()->materials());
  // A room made later waits for its own first step too.
  Tile& late = RoomAt(m, {0, 0, 10});
  EXPECT_FALSE(late.side(0)->plainWallBuilt());
  m.PhysicsStep();
  EXPECT_TRUE(late.side(0)->plainWallBuilt());
  // A door hidden with its room is built when the room shows again.
  p.a.gameObject().SetActive(false);
  // Opening a side of a hidden room records the door, but building waits until the room is active,
  // even though this side has long had its first step.
  p.a.OpenSide(2);
  EXPECT_FALSE(p.a.side(2)->doorWallBuilt());
  p.a.gameObject().SetActive(true);
  EXPECT_TRUE(p.a.side(2)->doorWallBuilt());
}

// A template may build both walls itself: they are there at once and take
// the level's colours at creation.
TEST(Side, WallsATemplateBuildsItselfArePaintedAtCreation) {
  MazeScene m;
  const engine::MaterialList three{nullptr, nullptr, nullptr};
  // Both walls are attached while the template is being built, which is why they count as built
  // without any physics step. Each leaf shares its object with its bar, so Left and Right carry
  // two renderers apiece.
  auto build = [&](engine::GameObject& root) {
    Side& sd = root.AddComponent<Side>();
    auto part = [&](const char* name) -> engine::GameObject& {
      return m.scene().CreateObject(name, &root.transform());
    };
    engine::GameObject& left = part("Left");
    engine::GameObject& right = part("Right");
    engine::GameObject& plain = part("PlainWall");
    engine::GameObject& door = part("DoorWall");
    sd.AttachWalls({&plain, &door, &root});
    sd.AttachPlainWall(plain.AddComponent<engine::MeshRenderer>("PlainWall", three));
    sd.AttachDoorWall({&door.AddComponent<engine::MeshRenderer>("DoorFrame", three),
                       &left.AddComponent<engine::MeshRenderer>("DoorLeafL"),
                       &right.AddComponent<engine::MeshRenderer>("DoorLeafR"),
                       &left.AddComponent<engine::MeshRenderer>("DoorBarL"),
                       &right.AddComponent<engine::MeshRenderer>("DoorBarR")});
  };
  const engine::Prefab& prefab = engine::PrefabCatalogue::Register("HandBuiltSide", build);
  Side& s = *m.scene().Instantiate(prefab).GetComponent<Side>();
  EXPECT_TRUE(s.plainWallBuilt());
  EXPECT_TRUE(s.doorWallBuilt());
  const auto& colors = *game::ColorRandomizer::colorRandomizerSingleton;
  const auto& wall = colors.currentWallColorScheme;
  // The slot order is fixed: top, main, base. It matches the three slots the wall renderers were
  // created with.
  EXPECT_EQ(s.plainWallRend()->materials(),
            (std::vector{wall.wallTop, wall.wallMain, wall.wallBase}));
  EXPECT_EQ(s.doorWallRend()->materials(), s.plainWallRend()->materials());
  EXPECT_EQ(s.lDoorRend()->material(), colors.currentDoorColorScheme.doorBase);
  EXPECT_EQ(s.rDoorBarRend()->material(), colors.currentDoorColorScheme.doorBar);
}

// With equal IDs each side's rule removes the other; the first report
// removes one and the removed side gets no report of its own, so the edge
// keeps exactly one side instead of losing both.
TEST(Side, EqualIDsStillLeaveExactlyOneSide) {
  for (bool doors : {false, true}) {
    MazeScene m;
    Pair p(m);
    if (doors) {
      p.a.OpenSide(1);
      p.b.OpenSide(4);
    }
    p.left().ID = p.right().ID = 7;
    m.PhysicsStep();
    // Inequality accepts either winner, because the test does not fix which side reports first.
    EXPECT_NE(Shown(p.left()), Shown(p.right())) << (doors ? "doors" : "plain walls");
  }
}

TEST(Side, EveryIDIsDrawnBelowOneBillion) {
  MazeScene m;
  std::set<int> ids;
  for (int i = 0; i < 20; ++i) {
    Tile& t = RoomAt(m, {0, 0, 10.0f * float(i)});
    // Twenty rooms with six sides make 120 draws. IDs are not guaranteed to be unique, but with
    // almost a billion values repeats are rare, so more than 110 distinct ones is a loose bound.
    // The largest value allowed is 999999998.
    for (int k = 0; k < 6; ++k) {
      EXPECT_GE(t.side(k)->ID, 0);
      EXPECT_LT(t.side(k)->ID, 999999999);
      ids.insert(t.side(k)->ID);
    }
  }
  EXPECT_GT(ids.size(), 110u);
}

// The board after the first physics step: one wall or one door per shared
// edge, a door whenever either room had one.
void CheckMerged(MazeScene& m, const std::vector<std::vector<bool>>& doorBefore) {
  for (const auto& ref : m.grid().allTiles.all()) {
    const Tile& t = *ref;
    // Index into doorBefore, which was filled in the order of allTiles: column by column. With 6
    // rows, room (2,3) is entry 2 * 6 + 3 = 15.
    const int ti = int(t.coord.x) * m.rows() + int(t.coord.y);
    for (int k = 0; k < 6; ++k) {
      const Tile* n = m.Neighbour(t, k);
      const Side& s = *t.side(k);
      if (!MazeScene::Active(t)) continue;
      // An erased neighbour counts as no neighbour: nothing competes for the edge, so this side
      // has to survive.
      if (!n || !MazeScene::Active(*n)) {
        EXPECT_TRUE(Shown(s)) << t.gameObject().name() << " side " << k
                              << " faces nothing and must stay";
        continue;
      }
      const Side& o = *n->side((k + 3) % 6);
      const int ni = int(n->coord.x) * m.rows() + int(n->coord.y);
      // Exactly one of the two may show. Both at once would leave doubled walls, and neither would
      // leave a hole in the maze.
      EXPECT_NE(Shown(s), Shown(o)) << t.gameObject().name() << " side " << k;
      // Looks at the doors as they were before settling, from both rooms. The door may survive on
      // either side of the edge, so both are tried.
      if (doorBefore[ti][k] || doorBefore[ni][(k + 3) % 6]) {
        EXPECT_TRUE((Shown(s) && s.IsDoor()) || (Shown(o) && o.IsDoor()))
            << t.gameObject().name() << " side " << k << ": a door must win";
      }
    }
  }
}

TEST(Side, EverySharedEdgeEndsWithOneWallOrOneDoor) {
  for (auto [rows, columns, chance, seeds] :
       {std::tuple{6, 14, 0.35f, 8}, {3, 3, 0.0f, 6}, {12, 12, 0.3f, 1}}) {
    for (int seed = 1; seed <= seeds; ++seed) {
      SCOPED_TRACE(::testing::Message() << rows << "x" << columns << " seed " << seed);
      engine::Random::Seed(seed);
      MazeScene m;
      m.Generate(rows, columns, chance);
      std::vector<std::vector<bool>> doors;
      for (const auto& ref : m.grid().allTiles.all()) {
        doors.emplace_back();
        // Recorded before the step, because settling hides one side of each shared edge and
        // CheckMerged needs to know what both rooms had.
        for (int k = 0; k < 6; ++k) doors.back().push_back(ref->side(k)->IsDoor());
      }
      m.PhysicsStep();
      CheckMerged(m, doors);
      // Each remaining side builds the one wall it shows; the losers build none.
      for (const auto& ref : m.grid().allTiles.all()) {
        for (int k = 0; k < 6; ++k) {
          const Side& side = *ref->side(k);
          SCOPED_TRACE(::testing::Message() << ref->gameObject().name() << " side " << k);
          // Uses the hierarchy's state, not the side's own flag: a side in an erased room can
          // still be flagged active, yet it must build nothing.
          const bool shown = side.gameObject().activeInHierarchy();
          EXPECT_EQ(side.doorWallBuilt(), shown && side.IsDoor());
          EXPECT_EQ(side.plainWallBuilt(), shown && !side.IsDoor());
        }
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

engine::GameObject& Body(MazeScene& m, const char* tag, engine::Vec3 at,
                         engine::Vec3 size = {0.3f, 1.0f, 0.3f}) {
  // Tag, position and collider are all set before the batch closes, so the body never meets a side
  // half configured.
  engine::Scene::Batch batch(m.scene());
  engine::GameObject& go = m.scene().CreateObject(tag);
  go.SetTag(tag);
  go.transform().SetPosition(at);
  // The box is raised by half its height so that it stands on the given point: a height of 1.0
  // puts its centre 0.5 above it.
  go.AddComponent<engine::BoxCollider>(size, engine::Vec3(0, 0.5f * size.y, 0));
  return go;
}

TEST(Side, AWallBreakerBreaksAnySideOnceAndLeavesDebrisForTwoSeconds) {
  for (bool door : {false, true}) {
    SCOPED_TRACE(door ? "door" : "plain wall");
    MazeScene m;
    Tile& t = RoomAt(m, {0, 0, 0});
    if (door) t.OpenSide(1);
    m.PhysicsStep();
    int breaks = 0;
    auto sub = Side::WallBreak.Subscribe([&] { ++breaks; });
    // Counted before the breaker and the debris exist, for the comparison at the end.
    const std::size_t before = m.scene().objectCount();
    // The side's centre is 1 above the floor, so going down by 1 stands the breaker on the ground.
    // At 1.2 high it reaches past that centre.
    Body(m, "WallBreaker", t.side(1)->transform().position() + engine::Vec3(0, -1, 0),
         {0.4f, 1.2f, 0.4f});
    m.PhysicsStep();
    EXPECT_EQ(breaks, 1);
    // A broken side reads back as null, so code that walks a room's six sides has to check for it.
    EXPECT_EQ(t.side(1), nullptr);
    for (int k : {0, 2, 3, 4, 5}) EXPECT_NE(t.side(k), nullptr);
    engine::GameObject* fx = m.scene().Find("WallBreakFX");
    ASSERT_NE(fx, nullptr);
    EXPECT_LT(glm::distance(fx->transform().position(), engine::Vec3(1.04f, 1.0f, 0)),
              0.01f);  // at the centre
    const auto& wallMats = game::ColorRandomizer::colorRandomizerSingleton->currentWallColorScheme;
    EXPECT_EQ(
        fx->transform().GetChild(0).gameObject().GetComponent<engine::ParticleSystem>()->material,
        wallMats.wallTop);
    EXPECT_EQ(
        fx->transform().GetChild(2).gameObject().GetComponent<engine::ParticleSystem>()->material,
        wallMats.wallBase);
    // 1.5 seconds is still within the debris' two; the next 0.7 bring the total to 2.2, which is
    // past them.
    m.fixture.Seconds(1.5f);
    EXPECT_NE(m.scene().Find("WallBreakFX"), nullptr);
    m.fixture.Seconds(0.7f);
    EXPECT_EQ(m.scene().Find("WallBreakFX"), nullptr);
    // The breaker has stood in the same place throughout, so a count of 1 shows that it does not
    // set off a second break.
    EXPECT_EQ(breaks, 1);
    // The breaker itself adds one object that stays. The total can be below before + 1 only if the
    // side's objects have gone as well as the debris.
    EXPECT_LT(m.scene().objectCount(), before + 1);
  }
}

TEST(Side, OtherTagsNeverBreakAWall) {
  MazeScene m;
  Tile& t = RoomAt(m, {0, 0, 0});
  m.PhysicsStep();
  int breaks = 0;
  auto sub = Side::WallBreak.Subscribe([&] { ++breaks; });
  // Stands where the breaker stood in the test above, so contact alone is not what breaks a wall.
  Body(m, "Player", t.side(1)->transform().position() + engine::Vec3(0, -1, 0));
  m.fixture.Frames(3);
  EXPECT_EQ(breaks, 0);
  EXPECT_NE(t.side(1), nullptr);
}

struct Door {
  explicit Door(MazeScene& m) : tile(RoomAt(m, {0, 0, 0})) {
    tile.OpenSide(1);
    m.PhysicsStep();  // the door wall is built after its side's first step
    // These lookups give null when the component is absent. The controller may sit on a child of
    // the door wall, while the animator and pose are on the wall itself. The pointers hold only as
    // long as the side does.
    controller = tile.side(1)->doorWall()->GetComponentInChildren<game::DoorController>();
    anim = tile.side(1)->doorWall()->GetComponent<engine::Animator>();
    pose = tile.side(1)->doorWall()->GetComponent<game::DoorPose>();
    // The floor point under the side's centre, where a body stands in the doorway.
    gap = tile.side(1)->transform().position() + engine::Vec3(0, -1, 0);
  }
  Tile& tile;
  game::DoorController* controller;
  engine::Animator* anim;
  game::DoorPose* pose;
  engine::Vec3 gap;
};

TEST(DoorController, OpensForPlayersAndNpcsAndReopensWhileOneStaysInside) {
  for (const char* tag : {"Player", "NPC"}) {
    SCOPED_TRACE(tag);
    MazeScene m;
    Door d(m);
    ASSERT_NE(d.controller, nullptr);
    ASSERT_NE(d.anim, nullptr);
    m.PhysicsStep();
    EXPECT_FALSE(d.controller->isOpen);

    engine::GameObject& first = Body(m, tag, d.gap);
    m.PhysicsStep();
    EXPECT_TRUE(d.controller->isOpen);
    EXPECT_TRUE(d.anim->GetBool("isOpen"));
    EXPECT_TRUE(d.anim->IsInState("Opening"));  // the trigger fired its transition

    // Offset by only 0.1, so both bodies stand in the gap together.
    engine::GameObject& second = Body(m, tag, d.gap + engine::Vec3(0.1f, 0, 0));
    m.PhysicsStep();
    EXPECT_TRUE(d.controller->isOpen);
    EXPECT_FALSE(d.anim->IsTriggerSet("Open"));  // not fired again

    // A jump of 20 along z takes the body clear of the gap within a single step.
    first.transform().SetPosition(d.gap + engine::Vec3(0, 0, 20));
    m.PhysicsStep();  // the first leaves: closes...
    m.PhysicsStep();  // ...and the second, still inside, reopens it
    EXPECT_TRUE(d.controller->isOpen);
    EXPECT_TRUE(d.anim->GetBool("isOpen"));

    second.transform().SetPosition(d.gap + engine::Vec3(0, 0, -20));
    m.PhysicsStep();
    EXPECT_FALSE(d.controller->isOpen);
    EXPECT_FALSE(d.anim->GetBool("isOpen"));
  }
}

TEST(DoorController, IgnoresEveryOtherTag) {
  MazeScene m;
  Door d(m);
  m.PhysicsStep();
  Body(m, "Prop", d.gap);
  Body(m, "Money", d.gap);
  m.fixture.Frames(3);
  EXPECT_FALSE(d.controller->isOpen);
  EXPECT_FALSE(d.anim->GetBool("isOpen"));
}

TEST(DoorPose, SwingsTheLeavesOpenAndSleepsOnceClosed) {
  MazeScene m;
  Door d(m);
  m.PhysicsStep();
  // An untouched door must already be asleep, with both the animator and the pose disabled.
  EXPECT_FALSE(d.pose->enabled());
  EXPECT_FALSE(d.anim->enabled());
  engine::GameObject& body = Body(m, "Player", d.gap);
  m.fixture.Seconds(1.0f);
  EXPECT_TRUE(d.anim->IsInState("Open"));
  // Exact equality, within float rounding: the swing has to end on openAngle and not merely
  // approach it. The same holds for 0 once the door has closed.
  EXPECT_FLOAT_EQ(d.pose->angle(), d.pose->openAngle);
  body.transform().SetPosition(d.gap + engine::Vec3(0, 0, 20));
  m.fixture.Seconds(1.5f);
  EXPECT_TRUE(d.anim->IsInState("Closed"));
  EXPECT_FLOAT_EQ(d.pose->angle(), 0.0f);
  EXPECT_FALSE(d.pose->enabled());
  EXPECT_FALSE(d.anim->enabled());
  // Both components are disabled at this point, so the entry has to enable them again before any
  // swing can play.
  body.transform().SetPosition(d.gap);  // and wakes up again
  m.fixture.Seconds(1.0f);
  EXPECT_TRUE(d.controller->isOpen);
  EXPECT_TRUE(d.anim->enabled());
  EXPECT_EQ(d.anim->currentStateName(), "Open");
}

}  // namespace
