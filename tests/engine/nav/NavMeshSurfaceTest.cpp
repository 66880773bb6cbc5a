/*
 * Builds navigation meshes from small hex mazes and hand-made boxes, then judges them by the paths
 * and nearby points the scene's navigation world returns. A NavScene owns the maze and the
 * surface; a test edits the surface's settings or extraGeometry, calls Build and queries through
 * world(). The order matters, because queries answer from the last mesh built and not from later
 * edits. Paths come back as corners, which Walk turns into closely spaced points for
 * ExpectOnlyThroughDoors to compare with the maze's walls and doors.
 */
#include "engine/nav/NavMeshSurface.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/Log.hpp"
#include "engine/nav/NavMesh.hpp"
#include "tests/engine/nav/NavTestScene.hpp"

namespace {

using engine::NavArea;
using engine::NavGeometry;
using engine::NavPathStatus;
using engine::Vec3;
using hexcape::testing::DetourMaze;
using hexcape::testing::HexMaze;
using hexcape::testing::NavScene;

// Every point along `corners`, `step` apart.
std::vector<Vec3> Walk(const std::vector<Vec3>& corners, float step = 0.05f) {
  std::vector<Vec3> out;
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const float len = glm::distance(corners[i - 1], corners[i]);
    // Rounding down can stretch the spacing past `step`, but it stays below twice that: a length
    // of 0.12 with a step of 0.05 gives n = 2 and points 0.06 apart. The lower bound of 1 avoids
    // dividing by zero on very short or zero-length segments.
    const int n = std::max(1, static_cast<int>(len / step));
    // k stops before n because the end of this segment is the first point of the next one; only
    // the last corner has to be added after the loop.
    for (int k = 0; k < n; ++k)
      out.push_back(glm::mix(corners[i - 1], corners[i], static_cast<float>(k) / n));
  }
  if (!corners.empty()) out.push_back(corners.back());
  return out;
}

// Checks that `points` keep clear of the walls and pass from room to room
// only through door gaps.
void ExpectOnlyThroughDoors(const HexMaze& maze, const std::vector<Vec3>& points, float clearance) {
  const auto doors = maze.Doors();
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_GE(maze.DistanceToWalls(points[i]), clearance)
        << "point " << i << " at " << points[i].x << ", " << points[i].z;
    // The first point has no predecessor, so only its clearance is checked.
    if (i == 0) continue;
    const int from = maze.RoomAt(points[i - 1]), to = maze.RoomAt(points[i]);
    if (from == to) continue;
    bool throughDoor = false;
    for (const auto& d : doors) {
      const bool joins = (d.roomA == from && d.roomB == to) || (d.roomA == to && d.roomB == from);
      const Vec3 off = points[i] - d.center;
      // Measured on the ground plane, from the first point past the boundary. With Walk's default
      // step that point lies less than 0.1 beyond the crossing, which is what the extra 0.1 on top
      // of half the door allows for.
      if (joins && std::hypot(off.x, off.z) < maze.doorWidth * 0.5f + 0.1f) throughDoor = true;
    }
    EXPECT_TRUE(throughDoor) << "crossed from room " << from << " to " << to << " outside a door";
  }
}

TEST(NavMeshSurface, PathRunsOnlyThroughDoorGapsWhateverTheTileSize) {
  // The same maze is built with small, medium and large tiles, so a path broken at a seam between
  // tiles would show up in one size and not in another.
  for (int tileSize : {16, 64, 512}) {
    SCOPED_TRACE(tileSize);
    auto settings = hexcape::testing::MazeAgentSettings();
    settings.tileSize = tileSize;
    NavScene s(DetourMaze(), settings);
    ASSERT_TRUE(s.surface->Build());
    ASSERT_NE(s.surface->navMesh(), nullptr);
    // The smallest size has to split the maze into several tiles, or the loop would not test any
    // seams.
    EXPECT_GE(s.surface->navMesh()->tileCount(), tileSize == 16 ? 4 : 1);

    std::vector<Vec3> corners;
    const Vec3 from = s.maze.Center(0), to = s.maze.Center(1);
    ASSERT_EQ(s.world().CalculatePath(from, to, corners), NavPathStatus::Complete);
    // A straight path has two corners, its start and its end, so a third one means that the path
    // bends.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(glm::distance(corners.front(), from), 0, 0.1f);
    EXPECT_NEAR(glm::distance(corners.back(), to), 0, 0.1f);
    const std::vector<Vec3> points = Walk(corners);
    // The agent's radius, less what contour simplification may take off.
    ExpectOnlyThroughDoors(s.maze, points, 0.06f);
    // The way round through rooms 3 and 4 is about twice the straight line.
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i)
      length += glm::distance(corners[i - 1], corners[i]);
    EXPECT_GT(length, 1.6f * glm::distance(from, to));
    for (const Vec3& p : points) EXPECT_NEAR(p.y, 0, 0.06f);
  }
}

// Sets a room without doors against solid walls: the first has a floor that cannot be reached, the
// second should give no walkable surface at all.
TEST(NavMeshSurface, ClosedRoomIsUnreachableAndWallsAreNotWalkable) {
  NavScene s(DetourMaze());
  ASSERT_TRUE(s.surface->Build());
  std::vector<Vec3> corners;
  // Room 2 has no door: the path ends short of it, in room 1 or 5.
  EXPECT_EQ(s.world().CalculatePath(s.maze.Center(0), s.maze.Center(2), corners),
            NavPathStatus::Partial);
  ASSERT_FALSE(corners.empty());
  const int end = s.maze.RoomAt(corners.back());
  EXPECT_TRUE(end == 1 || end == 5) << end;
  // The centre of a room is half a width from its walls, so this bound puts the end of the path
  // close to room 2's wall and not just somewhere in room 1 or 5.
  EXPECT_LT(glm::distance(corners.back(), s.maze.Center(2)), s.maze.width * 0.5f + 0.4f);

  Vec3 hit;
  // Shows that the path was partial because nothing connects to the room, not because its floor is
  // missing from the mesh.
  EXPECT_TRUE(s.world().SamplePosition(s.maze.Center(2), 0.1f, &hit));  // its floor is there
  // The middle of the closed wall between rooms 0 and 1, half a room's width to the right of room
  // 0's centre.
  const Vec3 wall = s.maze.Center(0) + HexMaze::SideDirection(1) * (s.maze.width * 0.5f);
  EXPECT_FALSE(s.world().SamplePosition(wall + Vec3(0, s.maze.wallHeight, 0), 0.5f, &hit))
      << "wall top";
  EXPECT_FALSE(s.world().SamplePosition(wall, 0.15f, &hit)) << "inside the wall";
}

TEST(NavMeshSurface, SlopeLimitAndObstaclesShapeTheMesh) {
  struct Case {
    float rampDegrees;
    bool walkable;
  };
  for (const Case c : {Case{20, true}, Case{40, true}, Case{55, false}}) {
    SCOPED_TRACE(c.rampDegrees);
    // A maze of no columns and rows, so that the boxes added below are the geometry under test.
    NavScene s(HexMaze(0, 0));
    NavGeometry& g = s.surface->extraGeometry;
    // Centred at -0.1 and 0.2 thick, so the top of the floor is at y = 0. It reaches 4 units from
    // the origin, well short of the ramp at x = 10.
    g.AddBox(engine::Mat4(1.0f), Vec3(0, -0.1f, 0), Vec3(8, 0.2f, 8), NavArea::Walkable);
    // A tilted slab off to the side, and a crate in the middle.
    const engine::Mat4 ramp = glm::rotate(glm::translate(engine::Mat4(1.0f), Vec3(10, 1, 0)),
                                          c.rampDegrees * engine::kDeg2Rad, Vec3(0, 0, 1));
    g.AddBox(ramp, Vec3(0), Vec3(3, 0.1f, 3), NavArea::Walkable);
    // Fills x and z from -1 to 1 and y from 0 to 1. The two samples at its middle search only 0.5
    // around them, so they cannot find the open floor beside the crate.
    g.AddBox(engine::Mat4(1.0f), Vec3(0, 0.5f, 0), Vec3(2, 1, 2), NavArea::Obstacle);
    // A broken triangle is left out.
    const float inf = std::numeric_limits<float>::infinity();
    g.AddTriangle(Vec3(0, 0, 0), Vec3(0, inf, 1), Vec3(1, 0, 0), NavArea::Obstacle);
    ASSERT_TRUE(s.surface->Build());
    Vec3 hit;
    EXPECT_EQ(s.world().SamplePosition(Vec3(10, 1, 0), 0.3f, &hit), c.walkable);
    // Open floor between the crate's side at 1 and the floor's edge at 4. It shows that the misses
    // at the crate come from the obstacle and not from a missing floor.
    EXPECT_TRUE(s.world().SamplePosition(Vec3(3, 0, 3), 0.1f, &hit));
    EXPECT_FALSE(s.world().SamplePosition(Vec3(0, 0, 0), 0.5f, &hit)) << "under the crate";
    EXPECT_FALSE(s.world().SamplePosition(Vec3(0, 1, 0), 0.5f, &hit)) << "on the crate";
  }
}

// Each case starts from a good build, spoils one thing and builds again. The second build must
// return false, log a single error that names the cause, and leave the world with the mesh it had.
TEST(NavMeshSurface, FailedBuildLogsOneErrorAndKeepsThePreviousMesh) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*spoil)(engine::NavMeshSurface&);
    const char* message;
  };
  const Case cases[] = {
      {"no floors", [](engine::NavMeshSurface& s) { s.extraGeometry.Clear(); },
       "no walkable geometry"},
      {"floors only steep",
       [](engine::NavMeshSurface& s) {
         s.extraGeometry.Clear();
         // The normal is along (0, 1, -5), so the triangle faces up but slopes at about 79
         // degrees. Marking it Walkable is not enough to make it a floor.
         s.extraGeometry.AddTriangle(Vec3(0, 0, 0), Vec3(0, 5, 1), Vec3(1, 0, 0),
                                     NavArea::Walkable);
       },
       "no walkable geometry"},
      {"only broken vertices",
       [](engine::NavMeshSurface& s) {
         const float nan = std::numeric_limits<float>::quiet_NaN();
         s.extraGeometry.Clear();
         s.extraGeometry.AddTriangle(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(nan, 0, 0),
                                     NavArea::Walkable);
       },
       "no walkable geometry"},
      {"floors a world apart",
       [](engine::NavMeshSurface& s) {
         // No Clear here: the maze stays, and the distance between it and this triangle is what
         // makes the build too large. Floats near 1e7 are 1 apart, so adding 1 still gives
         // distinct vertices.
         s.extraGeometry.AddTriangle(Vec3(1e7f, 0, 1e7f), Vec3(1e7f, 0, 1e7f + 1),
                                     Vec3(1e7f + 1, 0, 1e7f), NavArea::Walkable);
       },
       "too many"},
      {"zero cell size", [](engine::NavMeshSurface& s) { s.settings.cellSize = 0; }, "cellSize"},
      {"bad slope", [](engine::NavMeshSurface& s) { s.settings.agentMaxSlope = 90; },
       "agentMaxSlope"},
      {"agent wider than the rooms",
       [](engine::NavMeshSurface& s) { s.settings.agentRadius = 1.5f; }, "no walkable area"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavScene s(DetourMaze());
    ASSERT_TRUE(s.surface->Build());
    const auto before = s.world().mesh();
    c.spoil(*s.surface);
    // Opened after the good build and the spoiling, so that only what the second Build logs is
    // counted.
    engine::Log::Capture log;
    EXPECT_FALSE(s.surface->Build());
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.Contains(c.message));
    EXPECT_EQ(s.world().mesh(), before);
  }
}

TEST(NavMeshSurface, RebuildReplacesTheMeshAndRemoveDataClearsIt) {
  NavScene s(DetourMaze());
  ASSERT_TRUE(s.surface->Build());
  std::vector<Vec3> corners;
  ASSERT_EQ(s.world().CalculatePath(s.maze.Center(0), s.maze.Center(1), corners),
            NavPathStatus::Complete);
  EXPECT_GE(corners.size(), 3u);

  // Changing the maze does not touch the surface, which was given its geometry when the scene was
  // made. The new geometry has to be handed over before Build can see the door.
  s.maze.Open(0, 1);
  s.surface->extraGeometry = s.maze.Geometry();
  ASSERT_TRUE(s.surface->Build());
  ASSERT_EQ(s.world().CalculatePath(s.maze.Center(0), s.maze.Center(1), corners),
            NavPathStatus::Complete);
  EXPECT_EQ(corners.size(), 2u) << "straight through the new door";

  // Without a mesh a query reports Invalid, which is different from the Partial given for a goal
  // that cannot be reached.
  s.surface->RemoveData();
  EXPECT_EQ(s.world().mesh(), nullptr);
  EXPECT_EQ(s.world().CalculatePath(s.maze.Center(0), s.maze.Center(1), corners),
            NavPathStatus::Invalid);
}

}  // namespace
