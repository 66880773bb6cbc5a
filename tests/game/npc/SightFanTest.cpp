// A guard's sight fan on real physics: cut at the first wall, out to the
// range on open floor, edges found where a wall ends, cast again after a
// turn, a broken wall or a hidden spell, and never while the guard stands.
#include "game/npc/SightFan.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/maze/Side.hpp"
#include "tests/support/NpcFixture.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Vec3;
using game::SightFan;

constexpr int kWallLayer = 9;
constexpr int kFloorLayer = 8;
constexpr float kRange = 4.5f;

// A guard at the origin facing +z, its eye 1.3 up and its fan at its feet,
// on a floor whose top is at y = 0 and which ends `floorEdge` ahead.
struct FanScene {
  explicit FanScene(float floorEdge = 10) {
    engine::Scene& s = f.scene();
    engine::Scene::Batch batch(s);
    engine::GameObject& floor = s.CreateObject("Floor");
    floor.SetLayer(kFloorLayer);
    floor.AddComponent<engine::BoxCollider>(Vec3(20, 0.3f, 10 + floorEdge),
                                            Vec3(0, -0.15f, 0.5f * (floorEdge - 10)));
    guard = &s.CreateObject("Guard");
    engine::GameObject& eye = s.CreateObject("Eye", &guard->transform());
    eye.transform().SetLocalPosition({0, 1.3f, 0});
    engine::GameObject& cone = s.CreateObject("VisionCone", &guard->transform());
    cone.transform().SetLocalPosition({0, 0.02f, 0});
    cone.AddComponent<engine::MeshRenderer>("VisionCone");
    fan = &cone.AddComponent<SightFan>();
    fan->_eye = eye;
    fan->_halfAngle = 35;
    fan->_range = kRange;
    fan->_blockingLayers = 1u << kWallLayer;
    fan->_floorLayers = 1u << kFloorLayer;
  }
  // A wall 1 high on the wall layer, its near face `d` ahead of the guard,
  // across x from `left` to `right`.
  engine::GameObject& Wall(float d, float left = -10, float right = 10) {
    engine::Scene::Batch batch(f.scene());
    engine::GameObject& w = f.scene().CreateObject("Wall");
    w.SetLayer(kWallLayer);
    w.transform().SetPosition({0.5f * (left + right), 0, d + 0.1f});
    w.AddComponent<engine::BoxCollider>(Vec3(right - left, 1, 0.2f), Vec3(0, 0.5f, 0));
    return w;
  }
  float Middle() const { return fan->Reach(0); }
  std::uint64_t revision() const { return fan->mesh()->revision; }
  void Turn(float yaw) { guard->transform().SetRotation(engine::Euler(0, yaw, 0)); }

  hexcape::testing::SceneFixture f;
  engine::GameObject* guard = nullptr;
  SightFan* fan = nullptr;
};

TEST(SightFan, StopsAtTheFirstWallAndReachesTheRangeOnOpenFloor) {
  struct Case {
    const char* name;
    float wall;  // distance ahead, 0: none
    float middle;
  };
  for (const Case& c : {Case{"open floor", 0, kRange}, Case{"near wall", 1.0f, 1.0f},
                        Case{"far wall", 3.2f, 3.2f}, Case{"beyond the range", 6, kRange}}) {
    SCOPED_TRACE(c.name);
    engine::Random::Seed(1);
    FanScene s;
    if (c.wall > 0) s.Wall(c.wall);
    s.f.Frames(1);
    const auto& rays = s.fan->rays();
    ASSERT_GE(rays.size(), 15u);
    EXPECT_NEAR(s.Middle(), c.middle, 1e-3f);
    EXPECT_FLOAT_EQ(rays.front().angle, -35);
    EXPECT_FLOAT_EQ(rays.back().angle, 35);
    // A wall across the view: every ray ends on it, the edges further off.
    const float edge = std::min(kRange, c.middle / std::cos(35 * engine::kDeg2Rad));
    EXPECT_NEAR(rays.front().length, c.wall > 0 && c.wall < kRange ? edge : kRange, 1e-3f);
    // The drawn mesh: apex and one corner per ray, reaching the middle ray's end.
    const engine::Mesh& mesh = s.fan->mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->positions.size(), rays.size() + 1);
    EXPECT_EQ(mesh->indices.size(), 3 * (rays.size() - 1));
    EXPECT_NEAR(mesh->boundsMax.z, c.middle, 1e-3f);
    EXPECT_EQ(s.fan->GetComponent<engine::MeshRenderer>()->mesh(), mesh) << "what is drawn";
  }
}

// Out through an opening onto the water: the fan ends with the floor.
TEST(SightFan, EndsWhereTheFloorEnds) {
  engine::Random::Seed(6);
  FanScene s(2.0f);
  s.f.Frames(1);
  EXPECT_NEAR(s.Middle(), 2.0f, kRange / 64 + 1e-3f);
  EXPECT_NEAR(s.fan->rays().front().length, 2.0f / std::cos(35 * engine::kDeg2Rad), kRange / 64);
}

// A wall covering only the left half: more rays find its end, so the fan's
// edge there is sharp instead of a wedge between two coarse rays.
TEST(SightFan, FindsTheEndOfAWallBetweenTwoRays) {
  engine::Random::Seed(2);
  FanScene s;
  s.Wall(1.5f, -10, -0.37f);
  s.f.Frames(1);
  const auto& rays = s.fan->rays();
  int edges = 0;
  for (std::size_t i = 1; i < rays.size(); ++i) {
    if (rays[i - 1].length < 2 && rays[i].length > 2) {
      ++edges;
      EXPECT_LE(rays[i].angle - rays[i - 1].angle, s.fan->_raySpacing / 8 + 1e-3f);
      // The last ray on the wall ends near its end.
      const float x = rays[i - 1].length * std::sin(rays[i - 1].angle * engine::kDeg2Rad);
      EXPECT_NEAR(x, -0.37f, 0.03f);
    }
  }
  EXPECT_EQ(edges, 1);
}

TEST(SightFan, AStillGuardCastsNothingATurnedOneIsCastAgain) {
  engine::Random::Seed(3);
  FanScene s;
  s.Wall(1.2f);
  s.Turn(180);  // back to the wall
  s.f.Frames(1);
  EXPECT_NEAR(s.Middle(), kRange, 1e-3f);
  const std::uint64_t first = s.revision();
  s.f.Seconds(1);
  EXPECT_EQ(s.revision(), first) << "nothing moved";

  s.Turn(177);
  s.f.Frames(1);
  EXPECT_EQ(s.revision(), first + 1) << "the first turn after a still spell";
  // Soon after a build a turn waits for the interval.
  s.Turn(0);  // facing the wall
  s.f.Frames(1);
  EXPECT_EQ(s.revision(), first + 1);
  EXPECT_NEAR(s.Middle(), kRange, 0.01f);  // the rim runs in chords between rays
  s.f.Seconds(s.fan->_refreshInterval);
  EXPECT_EQ(s.revision(), first + 2);
  EXPECT_NEAR(s.Middle(), 1.2f, 1e-3f);
  // A step back: every ray is cast again from the new place.
  s.guard->transform().SetPosition({0, 0, -0.3f});
  s.f.Seconds(s.fan->_refreshInterval + 0.05f);
  EXPECT_NEAR(s.Middle(), 1.5f, 1e-3f);
  EXPECT_NEAR(s.fan->rays().front().length, 1.5f / std::cos(35 * engine::kDeg2Rad), 1e-3f);
}

TEST(SightFan, IsCastAgainWhenAWallBreaksAndWhenItShowsAgain) {
  engine::Random::Seed(4);
  FanScene s;
  engine::GameObject& wall = s.Wall(1.2f);
  s.f.Frames(1);
  ASSERT_NEAR(s.Middle(), 1.2f, 1e-3f);
  s.f.scene().Destroy(wall);
  game::Side::WallBreak.Invoke();
  s.f.Seconds(s.fan->_refreshInterval + 0.05f);
  EXPECT_NEAR(s.Middle(), kRange, 1e-3f) << "the broken wall hides nothing";

  // Shown again (after a leap, say), it is cast in that frame.
  engine::GameObject& cone = s.fan->gameObject();
  cone.SetActive(false);
  s.f.Frames(1);
  s.Wall(2.0f);
  cone.SetActive(true);
  s.f.Frames(1);
  EXPECT_NEAR(s.Middle(), 2.0f, 1e-3f);
}

// The shipped guard in two rooms: its fan stops at the wall between them,
// and through a door it reaches the far wall of the next room.
TEST(SightFan, AShippedGuardsFanStopsAtTheRoomsWallsAndPassesDoors) {
  for (bool door : {false, true}) {
    SCOPED_TRACE(door ? "door" : "wall");
    engine::Random::Seed(5);
    hexcape::testing::NpcScene n;
    engine::Log::Capture quiet;  // the session has no level to play
    n.TwoRooms(door);
    game::EnemyCombatController& guard = n.Guard({0, 0, 0});
    guard.transform().SetRotation(engine::Euler(0, 90, 0));  // facing the other room
    n.Frames(2);
    auto* fan = guard.transform().Find("VisionCone")->gameObject().GetComponent<SightFan>();
    ASSERT_NE(fan, nullptr);
    // Walls stand 0.2 thick on the edges between rooms 2.08 apart.
    const float wall = 0.5f * hexcape::testing::kRoomStep - 0.1f;
    EXPECT_NEAR(fan->Reach(0), door ? wall + hexcape::testing::kRoomStep : wall, 0.02f);
  }
}

}  // namespace
