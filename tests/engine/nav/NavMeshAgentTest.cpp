/*
 * Checks how a nav agent joins a mesh, walks to a destination, and behaves when it is stopped,
 * moved, disabled or left without a mesh. Tests build a surface from a small maze, create agents,
 * run a frame so that they settle, then call SetDestination and step the scene until hasPath turns
 * false, which marks the end of a walk. Positions, velocities and captured log lines are compared
 * with what the maze's geometry and the agent's settings allow.
 */
#include "engine/nav/NavMeshAgent.hpp"

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/NavMesh.hpp"
#include "tests/engine/nav/NavTestScene.hpp"

namespace {

using engine::NavMeshAgent;
using engine::NavPathStatus;
using engine::Quat;
using engine::Vec3;
using hexcape::testing::Corridor;
using hexcape::testing::DetourMaze;
using hexcape::testing::HexMaze;
using hexcape::testing::NavScene;

// Height is left out because an agent may stand a few centimetres above or below the floor's y =
// 0.
float Flat(Vec3 v) {
  return std::hypot(v.x, v.z);
}
float FlatDistance(Vec3 a, Vec3 b) {
  return Flat(a - b);
}

TEST(NavMeshAgent, WalksThroughTheDoorsAndComesToRestAtItsDestination) {
  NavScene s(DetourMaze());
  ASSERT_TRUE(s.surface->Build());
  NavMeshAgent& agent = s.Agent(s.maze.Center(0));
  s.Frames(1);
  ASSERT_TRUE(agent.isOnNavMesh());
  const Vec3 goal = s.maze.Center(1);
  ASSERT_TRUE(agent.SetDestination(goal));
  EXPECT_TRUE(agent.hasPath());
  // The remaining distance is read a frame after the request, once the agents have been updated
  // with the new path.
  s.Frames(1);
  const float planned = agent.remainingDistance();
  EXPECT_GT(planned, 1.6f * FlatDistance(s.maze.Center(0), goal));

  std::vector<Vec3> trail;
  float topSpeed = 0;
  // The predicate also samples the speed as the walk is stepped, and the trail collects positions
  // for the checks below. The 10 is a limit in seconds, so a stuck agent fails the test instead of
  // hanging it.
  ASSERT_TRUE(s.RunUntil(
      [&] {
        topSpeed = std::max(topSpeed, Flat(agent.velocity()));
        return !agent.hasPath();
      },
      10, &trail, &agent));
  EXPECT_LT(FlatDistance(agent.transform().position(), goal), 0.05f);
  EXPECT_NEAR(agent.transform().position().y, 0, 0.06f);
  // Bounds the top speed from both sides: the agent has to get up to its set speed and must not
  // overshoot it.
  EXPECT_NEAR(topSpeed, agent.speed, 0.2f);
  EXPECT_EQ(agent.remainingDistance(), 0);
  // Its velocity dies away and it stays put.
  s.Seconds(0.5f);
  EXPECT_LT(glm::length(agent.velocity()), 1e-3f);
  const Vec3 rest = agent.transform().position();
  s.Seconds(0.5f);
  // Exactly zero this time: the remainder is not left to shrink for ever.
  EXPECT_EQ(glm::length(agent.velocity()), 0.0f);
  EXPECT_LT(glm::distance(agent.transform().position(), rest), 1e-4f);

  // Every frame it kept clear of the walls and changed rooms at a door.
  const auto doors = s.maze.Doors();
  for (std::size_t i = 1; i < trail.size(); ++i) {
    EXPECT_GT(s.maze.DistanceToWalls(trail[i]), 0.06f) << "frame " << i;
    const int from = s.maze.RoomAt(trail[i - 1]), to = s.maze.RoomAt(trail[i]);
    // Only steps from one room into another need a door. The 0.1 added to half the door's width
    // allows for a trail point lying a little before or past the threshold, as positions are a
    // frame apart.
    if (from == to) continue;
    bool atDoor = false;
    for (const auto& d : doors)
      atDoor |= FlatDistance(trail[i], d.center) < s.maze.doorWidth * 0.5f + 0.1f;
    EXPECT_TRUE(atDoor) << "frame " << i << ": room " << from << " to " << to;
  }
}

TEST(NavMeshAgent, StopsWhenToldAndGoesOnWhenReleased) {
  NavScene s(Corridor(6));
  ASSERT_TRUE(s.surface->Build());
  NavMeshAgent& agent = s.Agent(s.maze.Center(0));
  s.Frames(1);
  const Vec3 goal = s.maze.Center(5);
  ASSERT_TRUE(agent.SetDestination(goal));
  s.Seconds(1.0f);
  // Makes sure there is real speed to lose, or the braking check that follows would prove nothing.
  ASSERT_GT(Flat(agent.velocity()), 3.0f);

  agent.isStopped = true;
  s.Frames(1);
  EXPECT_GT(Flat(agent.velocity()), 2.5f) << "brakes at its acceleration, not at once";
  s.Seconds(1.0f);
  EXPECT_LT(Flat(agent.velocity()), 1e-3f);
  const Vec3 held = agent.transform().position();
  s.Seconds(0.5f);
  EXPECT_LT(glm::distance(agent.transform().position(), held), 1e-3f);
  EXPECT_TRUE(agent.hasPath()) << "keeps its destination while stopped";
  // Shows that it was held in mid-walk, so the path it still has is not just one about to end.
  EXPECT_GT(agent.remainingDistance(), 1.0f);

  agent.isStopped = false;
  // No new SetDestination: releasing the agent is enough, since the old destination was kept.
  ASSERT_TRUE(s.RunUntil([&] { return !agent.hasPath(); }, 6));
  EXPECT_LT(FlatDistance(agent.transform().position(), goal), 0.05f);
}

TEST(NavMeshAgent, HoldsStillWhileGameTimeIsPaused) {
  NavScene s(Corridor(4));
  ASSERT_TRUE(s.surface->Build());
  NavMeshAgent& agent = s.Agent(s.maze.Center(0));
  s.Frames(1);
  ASSERT_TRUE(agent.SetDestination(s.maze.Center(3)));
  s.Seconds(0.3f);
  const Vec3 at = agent.transform().position();
  engine::Time::SetTimeScale(0);
  s.Seconds(0.5f);
  // Compared exactly, because a frame in which no game time passes must not move the agent even
  // slightly.
  EXPECT_EQ(agent.transform().position(), at);
  engine::Time::SetTimeScale(1);
  s.Seconds(0.2f);
  // The corridor runs along +x, so progress shows in x alone. The walk resumes without a new
  // request.
  EXPECT_GT(agent.transform().position().x, at.x + 0.3f);
}

TEST(NavMeshAgent, SpeedAndAccelerationTakeEffect) {
  NavScene s(Corridor(8));
  ASSERT_TRUE(s.surface->Build());
  NavMeshAgent& agent = s.Agent(s.maze.Center(0));
  agent.speed = 1.0f;
  agent.acceleration = 6.0f;
  s.Frames(1);
  ASSERT_TRUE(agent.SetDestination(s.maze.Center(7)));
  s.Frames(2);
  // At most the acceleration's worth per frame.
  EXPECT_LE(Flat(agent.velocity()), 2 * 6.0f / 60.0f + 1e-3f);
  s.Seconds(1.0f);
  EXPECT_NEAR(Flat(agent.velocity()), 1.0f, 0.05f);
  // Changed in mid-walk and expected to work without a new destination. Going from 1 to 3 at an
  // acceleration of 6 takes a third of a second, well within the second allowed.
  agent.speed = 3.0f;
  s.Seconds(1.0f);
  EXPECT_NEAR(Flat(agent.velocity()), 3.0f, 0.1f);
  const Vec3 a = agent.transform().position();
  s.Seconds(0.5f);
  // Measures the distance actually covered, 3 * 0.5 = 1.5, so the reported velocity has to match
  // the real movement.
  EXPECT_NEAR(FlatDistance(agent.transform().position(), a), 1.5f, 0.1f);
}

TEST(NavMeshAgent, TurnsItsObjectOnlyWithUpdateRotation) {
  for (bool rotate : {false, true}) {
    SCOPED_TRACE(rotate);
    NavScene s(Corridor(4));
    ASSERT_TRUE(s.surface->Build());
    NavMeshAgent& agent = s.Agent(s.maze.Center(0));
    agent.updateRotation = rotate;
    agent.transform().SetRotation(engine::Euler(0, -90, 0));  // toward -x, away from the goal
    const Quat facing = agent.transform().rotation();
    s.Frames(1);
    ASSERT_TRUE(agent.SetDestination(s.maze.Center(3)));
    s.Frames(10);
    if (rotate) {
      // 120 degrees a second: at most 20 degrees in 10 frames.
      EXPECT_LE(engine::Angle(facing, agent.transform().rotation()), 20.5f);
      EXPECT_GT(engine::Angle(facing, agent.transform().rotation()), 10.0f);
    }
    // The half turn takes 1.5 s at 120 degrees a second, so it is finished by the end of this
    // wait.
    s.Seconds(2.0f);
    if (rotate) {
      EXPECT_GT(glm::dot(agent.transform().forward(), engine::vec3::right), 0.99f);
    } else {
      EXPECT_EQ(agent.transform().rotation(), facing);
    }
    // Holds in both cases: the agent walks toward its goal whichever way its object faces.
    EXPECT_GT(agent.transform().position().x, s.maze.Center(1).x);
  }
}

TEST(NavMeshAgent, UnreachableDestinationLeadsToTheNearestReachablePointQuietly) {
  NavScene s(DetourMaze());
  ASSERT_TRUE(s.surface->Build());
  NavMeshAgent& agent = s.Agent(s.maze.Center(0));
  s.Frames(1);
  engine::Log::Capture log;
  const Vec3 closed = s.maze.Center(2);  // a room without doors
  // Accepted although no complete path exists; a partial path counts as success here.
  ASSERT_TRUE(agent.SetDestination(closed));
  ASSERT_TRUE(s.RunUntil([&] { return !agent.hasPath(); }, 15));
  std::vector<Vec3> corners;
  // The same query made directly gives the expected resting place: the last corner of the partial
  // path.
  ASSERT_EQ(s.world().CalculatePath(s.maze.Center(0), closed, corners), NavPathStatus::Partial);
  EXPECT_LT(FlatDistance(agent.transform().position(), corners.back()), 0.15f);
  // A further wait shows that it neither wanders nor sets out again once the partial path has
  // ended.
  s.Seconds(3.0f);
  EXPECT_LT(FlatDistance(agent.transform().position(), corners.back()), 0.15f);
  EXPECT_LT(glm::length(agent.velocity()), 1e-3f);
  EXPECT_EQ(log.lines().size(), 0u);
}

TEST(NavMeshAgent, OffTheMeshItLogsOneErrorAndStaysStill) {
  struct Case {
    const char* name;
    bool buildMesh;
    Vec3 at;
  };
  for (const Case& c :
       {Case{"no mesh", false, Vec3(0)}, Case{"far from the mesh", true, Vec3(40, 0, 40)}}) {
    SCOPED_TRACE(c.name);
    NavScene s(DetourMaze());
    if (c.buildMesh) {
      ASSERT_TRUE(s.surface->Build());
    }
    // Capturing starts before the agent is created, so an error logged while it tries to join is
    // counted too.
    engine::Log::Capture log;
    NavMeshAgent& agent = s.Agent(c.at, "Lost");
    EXPECT_FALSE(agent.SetDestination(s.maze.Center(1)));
    s.Seconds(0.5f);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.velocity(), Vec3(0));
    // Exact equality: an agent without a mesh must leave its object's position alone.
    EXPECT_EQ(agent.transform().position(), c.at);
    // One error for half a second of frames and a refused destination together, so the failure is
    // not repeated every frame.
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.Contains("'Lost'"));
  }
}

TEST(NavMeshAgent, JoinsAMeshBuiltLaterAndKeepsWalkingAcrossRebuilds) {
  NavScene s(DetourMaze());
  engine::Log::Capture log;
  NavMeshAgent& early = s.Agent(s.maze.Center(3));
  ASSERT_TRUE(s.surface->Build());
  // Checked with no frame in between: the build itself takes in agents that were waiting for a
  // mesh.
  EXPECT_TRUE(early.isOnNavMesh());
  EXPECT_EQ(log.errors(), 1);  // from before the mesh existed

  NavMeshAgent& agent = s.Agent(s.maze.Center(0));
  s.Frames(1);
  ASSERT_TRUE(agent.SetDestination(s.maze.Center(1)));
  s.Seconds(0.4f);
  // A new door straight to room 1: after the rebuild it takes the short way.
  s.maze.Open(0, 1);
  s.surface->extraGeometry = s.maze.Geometry();
  ASSERT_TRUE(s.surface->Build());
  // Both agents are carried over to the new mesh, each counted once.
  EXPECT_EQ(s.world().agentCount(), 2);
  EXPECT_TRUE(agent.hasPath());
  ASSERT_TRUE(s.RunUntil([&] { return !agent.hasPath(); }, 3));
  EXPECT_LT(FlatDistance(agent.transform().position(), s.maze.Center(1)), 0.05f);
  EXPECT_EQ(log.errors(), 1);
}

TEST(NavMeshAgent, DisabledAgentLeavesTheCrowdAndDoesNotMove) {
  NavScene s(Corridor(5));
  ASSERT_TRUE(s.surface->Build());
  NavMeshAgent& agent = s.Agent(s.maze.Center(0));
  NavMeshAgent& doomed = s.Agent(s.maze.Center(1) + Vec3(0, 0, 0.4f));
  s.Frames(1);
  ASSERT_TRUE(agent.SetDestination(s.maze.Center(4)));
  ASSERT_TRUE(doomed.SetDestination(s.maze.Center(4)));
  s.Seconds(0.5f);
  s.scene().Destroy(doomed.gameObject());
  // Destruction takes effect as a frame runs, so the count is read after one. Disabling, below,
  // lowers it at once.
  s.Frames(1);
  EXPECT_EQ(s.world().agentCount(), 1);
  agent.SetEnabled(false);
  EXPECT_EQ(s.world().agentCount(), 0);
  const Vec3 held = agent.transform().position();
  s.Seconds(0.5f);
  EXPECT_EQ(agent.transform().position(), held);
  EXPECT_EQ(agent.velocity(), Vec3(0));
  // A disabled agent refuses destinations instead of storing them for later.
  EXPECT_FALSE(agent.SetDestination(s.maze.Center(4)));

  agent.SetEnabled(true);
  EXPECT_EQ(s.world().agentCount(), 1);
  EXPECT_FALSE(agent.hasPath()) << "enabling again starts without a path";
  ASSERT_TRUE(agent.SetDestination(s.maze.Center(4)));
  ASSERT_TRUE(s.RunUntil([&] { return !agent.hasPath(); }, 4));
}

TEST(NavMeshAgent, WarpAndOutsideMovesPlaceItOnTheMesh) {
  NavScene s(Corridor(5));
  ASSERT_TRUE(s.surface->Build());
  NavMeshAgent& agent = s.Agent(s.maze.Center(0));
  s.Frames(1);
  ASSERT_TRUE(agent.SetDestination(s.maze.Center(4)));
  s.Seconds(0.3f);

  // Moved by other code: it carries on from there, on the floor.
  agent.transform().SetPosition(s.maze.Center(3) + Vec3(0, 0.3f, 0));
  s.Frames(1);
  EXPECT_LT(FlatDistance(agent.transform().position(), s.maze.Center(3)), 0.1f);
  EXPECT_NEAR(agent.transform().position().y, 0, 0.06f);
  // Only the stretch from room 3 to room 4 is left, hence the short limit. The destination set
  // before the move still stands.
  ASSERT_TRUE(s.RunUntil([&] { return !agent.hasPath(); }, 1.5f));

  // Warp drops the path; a warp far off the mesh fails and changes nothing.
  ASSERT_TRUE(agent.SetDestination(s.maze.Center(0)));
  EXPECT_TRUE(agent.Warp(s.maze.Center(2)));
  EXPECT_FALSE(agent.hasPath());
  EXPECT_LT(FlatDistance(agent.transform().position(), s.maze.Center(2)), 1e-3f);
  EXPECT_FALSE(agent.Warp(Vec3(50, 0, 50)));
  // Time to show that the agent is not drawn back toward the destination it had before the warp.
  s.Seconds(0.5f);
  EXPECT_LT(FlatDistance(agent.transform().position(), s.maze.Center(2)), 1e-3f);
}

TEST(NavMeshAgent, MovedOffTheMeshByOtherCodeItComesBackToTheFloor) {
  NavScene s(HexMaze(0, 0));
  engine::NavGeometry& g = s.surface->extraGeometry;
  // The slab is 0.2 thick and centred at -0.1, which puts its top at y = 0. The obstacle below is
  // a unit cube resting on it, filling x and z from -0.5 to 0.5.
  g.AddBox(engine::Mat4(1.0f), Vec3(0, -0.1f, 0), Vec3(8, 0.2f, 8), engine::NavArea::Walkable);
  g.AddBox(engine::Mat4(1.0f), Vec3(0, 0.5f, 0), Vec3(1, 1, 1), engine::NavArea::Obstacle);
  ASSERT_TRUE(s.surface->Build());
  engine::Log::Capture log;
  NavMeshAgent& agent = s.Agent(Vec3(-2, 0, 0), "Jumper");
  s.Frames(1);

  // Carried in an arc over the box, as a leap does: off the crowd above the
  // box, back in it where it lands, and it walks on from there.
  for (int i = 1; i <= 30; ++i) {
    // The arc runs from x = -2 to 2 and peaks at step 15 with x = 0 and y = 1.3, which clears the
    // top of the box by 0.3. A frame follows each move, so the agent meets every position along
    // the way.
    const float t = i / 30.0f;
    agent.transform().SetPosition(Vec3(-2 + 4 * t, 1.3f * std::sin(t * engine::kPi), 0));
    s.Frames(1);
  }
  s.Frames(1);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_LT(glm::distance(agent.transform().position(), Vec3(2, 0, 0)), 0.05f);
  ASSERT_TRUE(agent.SetDestination(Vec3(2, 0, 2.5f)));
  EXPECT_TRUE(s.RunUntil([&] { return !agent.hasPath(); }, 3));

  // Set down on top of the box: it drops to the floor beside it.
  agent.transform().SetPosition(Vec3(0.3f, 1, 0));
  s.Frames(2);
  EXPECT_TRUE(agent.isOnNavMesh());
  const Vec3 dropped = agent.transform().position();
  EXPECT_GT(dropped.x, 0.6f);
  EXPECT_LT(dropped.x, 0.85f);
  EXPECT_NEAR(dropped.z, 0, 0.1f);  // one cell
  EXPECT_NEAR(dropped.y, 0, 0.06f);
  // Neither the leap nor the drop counts as an error, as there was floor near enough to return to.
  EXPECT_EQ(log.errors(), 0);

  // Set down far from any floor: one error line, it stays; brought back, it
  // joins again.
  agent.transform().SetPosition(Vec3(40, 0, 40));
  s.Seconds(0.5f);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_EQ(agent.transform().position(), Vec3(40, 0, 40));
  EXPECT_EQ(log.errors(), 1);
  EXPECT_TRUE(log.Contains("'Jumper'"));
  agent.transform().SetPosition(Vec3(-2, 0, 0));
  // One frame near the floor is enough to rejoin, with no call on the agent.
  s.Frames(1);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_EQ(log.errors(), 1);
}

TEST(NavMeshAgent, StoppingDistanceEndsTheWalkShort) {
  NavScene s(Corridor(5));
  ASSERT_TRUE(s.surface->Build());
  NavMeshAgent& agent = s.Agent(s.maze.Center(0));
  agent.stoppingDistance = 1.0f;
  s.Frames(1);
  ASSERT_TRUE(agent.SetDestination(s.maze.Center(4)));
  ASSERT_TRUE(s.RunUntil([&] { return !agent.hasPath(); }, 5));
  // The path ends while the agent is still moving, so it is given time to come to rest before its
  // distance is measured.
  s.Seconds(1.0f);
  const float left = FlatDistance(agent.transform().position(), s.maze.Center(4));
  EXPECT_LE(left, 1.05f);
  // Braking may carry it a little inside the stopping distance, but not far.
  EXPECT_GT(left, 0.7f);
  EXPECT_LT(glm::length(agent.velocity()), 1e-3f);
}

TEST(NavMeshAgent, CrowdGrowsForManyAgentsWhoKeepApart) {
  NavScene s(Corridor(8));
  ASSERT_TRUE(s.surface->Build());
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 40; ++i) {
    // Five agents to a room, 0.3 apart along x from -0.6 to 0.6. The division is an integer one: i
    // = 17 gives room 1 and row 2, so an offset of 0.
    const Vec3 at = s.maze.Center(i % 8) + Vec3(0.3f * static_cast<float>(i / 8 - 2), 0, 0);
    agents.push_back(&s.Agent(at));
  }
  s.Frames(1);
  EXPECT_EQ(s.world().agentCount(), 40);
  for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination(s.maze.Center(7)));
  s.Seconds(6.0f);
  int near = 0;
  for (NavMeshAgent* a : agents)
    near += FlatDistance(a->transform().position(), s.maze.Center(7)) < 4.0f;
  // All are sent to the same point, where they cannot all stand, so being within 4 of it counts as
  // arriving and a few may lag behind.
  EXPECT_GT(near, 30);
  // Avoidance keeps their centres apart.
  int overlapping = 0;
  for (std::size_t i = 0; i < agents.size(); ++i) {
    // Starting at i + 1 looks at each pair once, 780 pairs for 40 agents, and never compares an
    // agent with itself.
    for (std::size_t j = i + 1; j < agents.size(); ++j) {
      overlapping +=
          FlatDistance(agents[i]->transform().position(), agents[j]->transform().position()) < 0.2f;
    }
  }
  // Avoidance steers agents apart without strictly forbidding overlap, so a couple of close pairs
  // are tolerated in the crush.
  EXPECT_LE(overlapping, 2);
}

// Detour's crowd keeps at most 256 polygons of path; a longer way is walked
// in stretches.
TEST(NavMeshAgent, ReachesADestinationHundredsOfPolygonsAway) {
  NavScene s(Corridor(120));
  ASSERT_TRUE(s.surface->Build());
  // Guards the premise: with fewer polygons the whole path could fit in the crowd's limit and the
  // test would pass without walking in stretches.
  ASSERT_GT(s.surface->navMesh()->polygonCount(), 300);
  NavMeshAgent& agent = s.Agent(s.maze.Center(0));
  // Much faster than in the other tests, so that 120 rooms are crossed within the limit of 20 s.
  agent.speed = 20;
  agent.acceleration = 100;
  s.Frames(1);
  const Vec3 goal = s.maze.Center(119);
  ASSERT_TRUE(agent.SetDestination(goal));
  s.Frames(1);
  // The corridor is straight, so the path is about as long as the direct line. The figure has to
  // cover the whole way, not just the stretch being walked.
  EXPECT_NEAR(agent.remainingDistance(), FlatDistance(agent.transform().position(), goal), 0.5f);
  // hasPath must stay true from one stretch to the next; otherwise this would return early and the
  // distance check after it would fail.
  ASSERT_TRUE(s.RunUntil([&] { return !agent.hasPath(); }, 20));
  EXPECT_LT(FlatDistance(agent.transform().position(), goal), 0.05f);
}

}  // namespace
