/*
 * Checks which colliders a nav surface gathers when it builds its mesh, and that the result can be
 * walked like the maze they form. A maze of collider floors and walls is set up under the surface,
 * some tests add one more object in a doorway, and the surface is then built. The status of paths
 * between room centres shows the outcome: Complete if the way is open, Partial if something blocks
 * it. Colliders and layer settings must be in place before Build, since it reads them then.
 */
#include "engine/nav/NavColliderGeometry.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Log.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "tests/engine/nav/NavTestScene.hpp"

namespace {

using engine::GameObject;
using engine::NavPathStatus;
using engine::Vec3;
using hexcape::testing::DetourMaze;
using hexcape::testing::HexMaze;
using hexcape::testing::NavScene;

// Layer numbers, which become mask bits by shifting. The decor layer is in neither of the
// surface's masks.
constexpr int kGround = 8;
constexpr int kWalls = 9;
constexpr int kDecor = 10;

// A hexagonal floor prism, top at y = 0, wound the way meshes are: each
// triangle clockwise seen from its outside.
engine::MeshCollider& HexFloor(GameObject& o, float width) {
  // The width is measured between opposite sides, and a hexagon's corner radius is that width over
  // the square root of 3. The extra 0.01 makes neighbouring floors overlap slightly, leaving no
  // crack between rooms.
  const float r = width / std::sqrt(3.0f) + 0.01f;
  std::vector<Vec3> v;
  for (float y : {0.0f, -0.2f}) {
    for (int i = 0; i < 6; ++i) {
      // Corners begin at 30 degrees, so the sides face 0, 60, 120 degrees and so on. Vertices 0 to
      // 5 are the top ring and 6 to 11 the bottom ring, each bottom corner 6 after the one above
      // it.
      const float a = (30.0f + 60.0f * static_cast<float>(i)) * engine::kDeg2Rad;
      v.emplace_back(std::cos(a) * r, y, std::sin(a) * r);
    }
  }
  std::vector<std::uint32_t> idx;
  // Each hexagon is a fan of four triangles from its first corner. The bottom lists its corners in
  // the opposite sense, so that it faces outward as well.
  for (std::uint32_t i = 1; i + 1 < 6; ++i) {
    idx.insert(idx.end(), {0, i + 1, i});          // top, facing up
    idx.insert(idx.end(), {6, 6 + i, 6 + i + 1});  // bottom, facing down
  }
  for (std::uint32_t i = 0; i < 6; ++i) {
    // Wraps the last side round to corner 0; without it the prism would stay open there.
    const std::uint32_t j = (i + 1) % 6;
    idx.insert(idx.end(), {i, j, 6 + j});
    idx.insert(idx.end(), {i, 6 + j, 6 + i});
  }
  return o.AddComponent<engine::MeshCollider>(std::move(v), std::move(idx));
}

// The maze as the game builds it: floors and walls with colliders under `parent`.
void BuildColliders(engine::Scene& scene, const HexMaze& maze, engine::Transform* parent) {
  for (int room = 0; room < maze.columns * maze.rows; ++room) {
    GameObject& floor = scene.CreateObject("Floor", parent);
    floor.SetLayer(kGround);
    floor.transform().SetPosition(maze.Center(room));
    HexFloor(floor, maze.width);
  }
  for (const HexMaze::Wall& w : maze.Walls()) {
    GameObject& wall = scene.CreateObject("Wall", parent);
    wall.SetLayer(kWalls);
    // Turning local z along the wall lets the box size be given as thickness, height and length
    // for a wall in any direction.
    wall.transform().SetPositionAndRotation(w.center, engine::LookRotation(w.along));
    // A box is centred on its object, so it is raised by half its height to stand on the floor
    // instead of sinking halfway into it.
    wall.AddComponent<engine::BoxCollider>(Vec3(maze.wallThickness, maze.wallHeight, w.length),
                                           Vec3(0, maze.wallHeight * 0.5f, 0));
  }
}

GameObject& InDoor(engine::Scene& scene, const HexMaze& maze, int room, int side, int layer,
                   const char* name) {
  GameObject& o = scene.CreateObject(name);
  o.SetLayer(layer);
  // Half a width from the centre toward a side is the middle of that side, where its door is. The
  // object is created without a parent, hence outside the surface's hierarchy.
  o.transform().SetPosition(maze.Center(room) + HexMaze::SideDirection(side) * (maze.width * 0.5f));
  return o;
}

// The detour maze of colliders under a surface that takes floors from the
// ground layer and obstacles from the wall layer.
struct Gathered {
  // The scene is constructed on HexMaze(0, 0) and handed the detour maze afterwards, so floors and
  // walls come from the colliders made here.
  Gathered() : s(HexMaze(0, 0)) {
    s.maze = maze;
    s.surface->settings.walkableLayers = 1u << kGround;
    s.surface->settings.obstacleLayers = 1u << kWalls;
    BuildColliders(s.scene(), maze, &s.surface->transform());
  }
  // Needs a built surface. The corners are thrown away, as callers want only the status.
  NavPathStatus Path(int from, int to) {
    std::vector<Vec3> corners;
    return s.world().CalculatePath(maze.Center(from), maze.Center(to), corners);
  }
  HexMaze maze = DetourMaze();
  NavScene s;
};

TEST(NavColliderGeometry, FloorsAndWallsOfCollidersMakeTheMaze) {
  Gathered g;
  auto& s = g.s;
  const HexMaze& maze = g.maze;
  ASSERT_TRUE(s.surface->Build());
  std::vector<Vec3> corners;
  ASSERT_EQ(s.world().CalculatePath(maze.Center(0), maze.Center(1), corners),
            NavPathStatus::Complete);
  for (const Vec3& c : corners) EXPECT_GT(maze.DistanceToWalls(c), 0.06f);
  float length = 0;
  for (std::size_t i = 1; i < corners.size(); ++i)
    length += glm::distance(corners[i - 1], corners[i]);
  // A straight walk would give a ratio of 1. The way round cuts its corners, so the bound is a
  // ratio and not an exact length.
  EXPECT_GT(length, 1.6f * glm::distance(maze.Center(0), maze.Center(1)))
      << "round through rooms 3 and 4";
  EXPECT_EQ(g.Path(0, 2), NavPathStatus::Partial);
  EXPECT_EQ(g.Path(0, 5), NavPathStatus::Complete);
}

TEST(NavColliderGeometry, SolidObstaclesBlockAndEverythingElseIsLeftOut) {
  struct Case {
    const char* name;
    void (*place)(engine::Scene&, const HexMaze&);
    bool blocksDoorTo5;
  };
  // Each case puts something in the only door of room 5 (room 4's side 1),
  // higher than an agent can step.
  const Case cases[] = {
      {"box on an obstacle layer",
       [](engine::Scene& sc, const HexMaze& m) {
         InDoor(sc, m, 4, 1, kWalls, "Crate")
             .AddComponent<engine::BoxCollider>(Vec3(0.8f, 1, 0.8f));
       },
       true},
      {"sphere prop",
       [](engine::Scene& sc, const HexMaze& m) {
         InDoor(sc, m, 4, 1, kWalls, "Ball").AddComponent<engine::SphereCollider>(0.45f);
       },
       true},
      {"lying capsule",
       [](engine::Scene& sc, const HexMaze& m) {
         // With its centre at 0.35 and a radius of 0.3 the lying capsule spans 0.05 to 0.65 above
         // the floor.
         InDoor(sc, m, 4, 1, kWalls, "Log")
             .AddComponent<engine::CapsuleCollider>(0.3f, 2.0f, 2, Vec3(0, 0.35f, 0));
       },
       true},
      {"convex mesh",
       [](engine::Scene& sc, const HexMaze& m) {
         std::vector<Vec3> corners;  // a rock: a cube's corners, the top ones drawn in
         // The bits of i choose the sides: bit 0 for x, bit 1 for y, bit 2 for z. For i = 6 the
         // corner is on top, so it is drawn in to (-0.3, 1, 0.3).
         for (int i = 0; i < 8; ++i) {
           const float top = i & 2 ? 0.6f : 1.0f;
           corners.emplace_back((i & 1 ? 0.5f : -0.5f) * top, i & 2 ? 1.0f : 0.0f,
                                (i & 4 ? 0.5f : -0.5f) * top);
         }
         // The index list may stay empty because the collider is marked convex and its points
         // alone give the shape.
         InDoor(sc, m, 4, 1, kWalls, "Rock")
             .AddComponent<engine::MeshCollider>(corners, std::vector<std::uint32_t>{}, true);
       },
       true},
      {"trigger",
       [](engine::Scene& sc, const HexMaze& m) {
         InDoor(sc, m, 4, 1, kWalls, "Sensor")
             .AddComponent<engine::BoxCollider>(Vec3(0.8f, 1, 0.8f), Vec3(0), true);
       },
       false},
      {"layer in neither mask",
       [](engine::Scene& sc, const HexMaze& m) {
         InDoor(sc, m, 4, 1, kDecor, "Vase").AddComponent<engine::BoxCollider>(Vec3(0.8f, 1, 0.8f));
       },
       false},
      {"disabled collider",
       [](engine::Scene& sc, const HexMaze& m) {
         InDoor(sc, m, 4, 1, kWalls, "Gone")
             .AddComponent<engine::BoxCollider>(Vec3(0.8f, 1, 0.8f))
             .SetEnabled(false);
       },
       false},
      {"character",
       [](engine::Scene& sc, const HexMaze& m) {
         InDoor(sc, m, 4, 1, kWalls, "Guard").AddComponent<engine::CharacterController>(0.4f, 1.0f);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, or the obstacles of earlier cases would still stand in the door.
    Gathered fresh;
    c.place(fresh.s.scene(), fresh.maze);
    ASSERT_TRUE(fresh.s.surface->Build());
    EXPECT_EQ(fresh.Path(0, 5), c.blocksDoorTo5 ? NavPathStatus::Partial : NavPathStatus::Complete);
    // The way to room 1 does not use that door, so a Partial here would mean the object spoiled
    // more than its own doorway.
    EXPECT_EQ(fresh.Path(0, 1), NavPathStatus::Complete);
  }
}

TEST(NavColliderGeometry, ChildrenOnlyLeavesOutTheRestOfTheScene) {
  Gathered g;
  auto& s = g.s;
  const HexMaze& maze = g.maze;
  // A wall across room 0's door, outside the surface's hierarchy.
  GameObject& block = InDoor(s.scene(), maze, 0, 0, kWalls, "Block");
  block.AddComponent<engine::BoxCollider>(Vec3(1.2f, 1, 1.2f));
  s.surface->collect = engine::NavCollect::Scene;
  ASSERT_TRUE(s.surface->Build());
  EXPECT_EQ(g.Path(0, 1), NavPathStatus::Partial);
  // The scene is the same as for the first build, so the collect mode alone accounts for the
  // different result.
  s.surface->collect = engine::NavCollect::Children;
  ASSERT_TRUE(s.surface->Build());
  EXPECT_EQ(g.Path(0, 1), NavPathStatus::Complete);
}

}  // namespace
