// Guards and hostages on the move: wander tiles taken from and given back
// to the level, the alert's pause and run, the hostage's release.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/level/LevelController.hpp"
#include "tests/support/NpcFixture.hpp"

namespace {

using engine::Vec3;
using hexcape::testing::kRoomStep;
using hexcape::testing::NpcScene;

// Compares addresses, so a tile counts as held only if this very object is in the list. An empty
// Ref would match a null `t`, which is why callers check the tile for null first.
bool Holds(const std::vector<engine::Ref<game::Tile>>& list, const game::Tile* t) {
  for (const auto& r : list)
    if (r.get() == t) return true;
  return false;
}

// Follows one tile through its whole round: out of the level's pool when picked, kept during the
// walk and the wait, back in the pool afterwards. The last part shows that an alert breaks this
// round off.
TEST(GuardMovement, AWanderingGuardReservesItsTileWaitsThereAndGivesItBack) {
  engine::Random::Seed(21);
  NpcScene n;
  game::LevelController& level = n.maze.level();
  game::Tile& a = n.Room({6, 0, 0});
  game::Tile& b = n.Room({-6, 0, 0});
  // Two tiles make the bookkeeping countable: one left while the guard holds its pick, two again
  // once it is returned. Which of them is picked doesn't matter, as the test works with `taken`
  // from here on.
  level._wanderableTiles = {a, b};
  game::EnemyCombatController& combat = n.Guard({0, 0, 0});
  auto& guard = *combat.GetComponent<game::EnemyMovementController>();
  n.Frames(1);
  game::Tile* taken = guard.nextWanderTile();
  ASSERT_NE(taken, nullptr);
  EXPECT_FALSE(Holds(level._wanderableTiles, taken));
  EXPECT_EQ(level._wanderableTiles.size(), 1u);
  // The pick goes to two components: the movement steers to the tile, and the sensor has it as its
  // current target too.
  EXPECT_EQ(guard.CurrentMovementTarget(), &taken->gameObject());
  EXPECT_EQ(combat.GetComponent<game::SensorManager>()->CurrentTarget(), &taken->gameObject());
  // Not there yet: it keeps the tile however long it takes.
  n.Seconds(guard._wanderWaitingTime + 0.5f);
  // The waiting time has already passed once here, so the wait is shown to count from the arrival
  // and not from the pick.
  EXPECT_EQ(guard.nextWanderTile(), taken);
  // On the tile it waits (idle marker shown), then gives it back.
  guard.transform().SetPosition(taken->transform().position());
  n.Frames(1);
  EXPECT_TRUE(guard._idleExpression->activeSelf());
  float waited = 0;
  // The extra 0.1 s bounds the loop: a guard that never lets go ends it and fails the assertion
  // below instead of hanging the test.
  while (guard.nextWanderTile() == taken && waited < guard._wanderWaitingTime + 0.1f) {
    n.Frames(1);
    waited += 1.0f / 60.0f;
  }
  ASSERT_EQ(guard.nextWanderTile(), nullptr);
  // The small margin absorbs the rounding from adding up 1/60 s steps.
  EXPECT_LE(waited, guard._wanderWaitingTime + 1e-3f);
  EXPECT_TRUE(Holds(level._wanderableTiles, taken));
  // Exactly two, so the tile came back once and not as a duplicate.
  EXPECT_EQ(level._wanderableTiles.size(), 2u);
  // The next pick; alerted, the guard keeps it out of the pool for good.
  n.Frames(1);
  // Both tiles are in the pool again, so this may be the same tile as before or the other one.
  game::Tile* next = guard.nextWanderTile();
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(guard._idleExpression->activeSelf());
  // A target that is no wander tile alerts the guard. Standing on its tile for longer than the
  // waiting time then no longer returns it, so the tile stays reserved.
  guard.SetMovementTarget(&n.Target({0, 0, 1}).gameObject());
  guard.transform().SetPosition(next->transform().position());
  n.Seconds(guard._wanderWaitingTime + 1);
  EXPECT_FALSE(Holds(level._wanderableTiles, next));
  EXPECT_EQ(guard.nextWanderTile(), next);
}

// Here the guard has to cover the way itself over the navigation mesh, where the test above simply
// places it on the tile.
TEST(GuardMovement, AWanderingGuardWalksToItsTileAndWaitsThere) {
  engine::Random::Seed(25);
  NpcScene n;
  engine::Log::Capture quiet;  // the session has no level to play
  n.TwoRooms(true);
  // The mesh is built from the rooms, so they have to be in place first.
  ASSERT_TRUE(n.maze.BuildNavigation());
  // With a single tile in the pool the pick is certain, whatever the seed.
  n.maze.level()._wanderableTiles = {*n.right};
  auto& guard = *n.Npc("Guard", {-0.3f, 0, 0}).GetComponent<game::EnemyMovementController>();
  n.Play();
  // At this moment the guard must have arrived and be in a wait. A change to the walking speed or
  // the waiting time can therefore upset the checks below.
  n.Seconds(3);
  ASSERT_EQ(guard.nextWanderTile(), n.right);
  EXPECT_LT(glm::distance(guard.transform().position(), n.right->transform().position()),
            game::EnemyMovementController::kArrivalDistance);
  EXPECT_TRUE(guard._idleExpression->activeSelf());
}

TEST(GuardMovement, NothingMovesBeforeTheGameStartsThenAnAlertedGuardStandsThenRuns) {
  engine::Random::Seed(22);
  NpcScene n;
  engine::Log::Capture quiet;  // the session has no level to play
  n.TwoRooms(true);
  ASSERT_TRUE(n.maze.BuildNavigation());
  // Sentries spin; this one stands still facing +x, towards the next room.
  game::EnemyCombatController& combat = n.Guard({-0.4f, 0, 0}, "Brute");
  auto& guard = *combat.GetComponent<game::EnemyMovementController>();
  n.Frames(1);
  guard.transform().SetRotation(engine::Euler(0, 90, 0));
  // One room step plus 1 away from the guard, straight along its facing.
  hexcape::testing::Dummy& target = n.Target({kRoomStep + 0.6f, 0, 0});
  auto* agent = combat.GetComponent<engine::NavMeshAgent>();
  n.Seconds(0.5f);
  // Seen through the door, alerted; the agent is still off.
  ASSERT_TRUE(guard.isAlerted());
  EXPECT_FALSE(agent->enabled());
  EXPECT_TRUE(n.maze.level()._playerDetected);
  // The run speed is set on the agent at the alert, even though the agent is still disabled.
  EXPECT_FLOAT_EQ(agent->speed, guard.GetNPCConfigurations().runSpeed);
  const Vec3 start = guard.transform().position();
  n.Seconds(1);
  // Compared exactly: with the agent off not even a small nudge is allowed, unlike for the second
  // guard below.
  EXPECT_EQ(guard.transform().position(), start);

  // A fresh guard alerted after the start: 0.75 s still, then it runs.
  game::EnemyCombatController& second = n.Guard({-0.4f, 0, -0.9f}, "Brute");
  auto& runner = *second.GetComponent<game::EnemyMovementController>();
  n.Frames(1);
  n.session->OnGameStart.Invoke();
  n.Frames(1);  // the agent settles on the mesh
  // Movement and sensor each keep a target of their own, so the test sets both and doesn't depend
  // on the guard seeing anything.
  runner.SetMovementTarget(&target.gameObject());
  second.GetComponent<game::SensorManager>()->SetTarget(&target.gameObject());
  const Vec3 from = runner.transform().position();
  // The two checks straddle the end of the pause: at 0.70 s the guard still may not move, at 0.80
  // s it may.
  n.Seconds(game::EnemyMovementController::kAlertPause - 0.05f);
  EXPECT_FALSE(runner.canMove);
  EXPECT_LT(glm::distance(runner.transform().position(), from), 0.05f);  // the crowd settles it
  n.Seconds(0.1f);
  EXPECT_TRUE(runner.canMove);
  n.Seconds(0.6f);
  EXPECT_TRUE(runner.isMoving);
  EXPECT_GT(glm::distance(runner.transform().position(), from), 0.3f);
}

TEST(NpcMovement, EachBehaviourTurnsAndTravelsByItsDistances) {
  struct Case {
    const char* name;
    game::MovementType type;
    float targetX;  // the target along +x from the NPC at x = 0
    float turn;     // +1 faces the target, -1 turns its back
    int travel;     // +1 towards the target, -1 to the flee point at -x, 0 stays
  };
  using MT = game::MovementType;
  // The targets lie on either side of the distances set below, 0.8 for following and 1.2 for
  // evading. A follower at 1.5 walks up while one at 0.5 stays; a fleeing NPC runs from a target
  // at 1.0 but at 1.8 only keeps its back turned.
  const Case cases[] = {
      {"static", MT::Static, 1.5f, 1, 0},
      {"watch", MT::Watch, 1.5f, 1, 0},
      {"follow, far", MT::Follow, 1.5f, 1, 1},
      {"follow, near", MT::Follow, 0.5f, 1, 0},
      {"flee, near", MT::Flee, 1.0f, -1, -1},
      {"flee, far", MT::Flee, 1.8f, -1, 0},
      {"keep away, near", MT::MaintainDistance, 0.5f, 1, -1},
      {"keep away, far", MT::MaintainDistance, 1.8f, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Random::Seed(24);
    NpcScene n;
    engine::Log::Capture quiet;
    n.Room({0, 0, 0});
    n.maze.PhysicsStep();
    ASSERT_TRUE(n.maze.BuildNavigation());
    game::NPCConfigurations config;
    config.movementType = c.type;
    config.walkSpeed = 2;
    config.turnSpeed = 8;
    config.followDistance = 0.8f;
    config.evadeDistance = 1.2f;
    engine::GameObject& flee = n.scene().CreateObject("Flee");
    flee.transform().SetPosition({-0.8f, 0, 0});
    game::AIMovementController& npc = n.Walker(config, {0, 0, 0}, &flee);
    hexcape::testing::Dummy& target = n.Target({c.targetX, 0, 0});
    n.Frames(1);
    n.session->OnGameStart.Invoke();
    npc.GetComponent<game::SensorManager>()->SetTarget(&target.gameObject());
    npc.SetMovementTarget(&target.gameObject());
    n.Seconds(0.4f);
    const float x = npc.transform().position().x;
    if (c.travel == 0) {
      EXPECT_NEAR(x, 0, 0.05f);
    } else {
      // Multiplying by the sign folds both directions into one check: x = -0.3 with travel -1
      // gives 0.3, which passes, while a move the wrong way comes out negative.
      EXPECT_GT(x * float(c.travel), 0.1f);
    }
    // A dot product above 0.7 means the facing is within about 45 degrees of the expected
    // direction, so the turn need not be complete after 0.4 s.
    EXPECT_GT(glm::dot(npc.transform().forward(), Vec3(c.turn, 0, 0)), 0.7f);
  }
}

TEST(HostageMovement, TheNearbyPlayerFreesAHostageOnceAndTheAlarmSpeedsItUp) {
  engine::Random::Seed(23);
  NpcScene n;
  game::LevelController& level = n.maze.level();
  n.Room({0, 0, 0});
  n.maze.PhysicsStep();
  engine::GameObject& body = n.Npc("Hostage", {0, 0, 0});
  auto& hostage = *body.GetComponent<game::HostageMovementController>();
  level._npcs.emplace_back(hostage);
  // Fetched before the release, so that the same object can be checked once the shackle is off.
  engine::GameObject* chain = hostage._ballAndChain.get();
  ASSERT_NE(chain, nullptr);
  n.Frames(2);
  // With no player in the scene yet the hostage stays bound, so the release below is due to the
  // player's arrival.
  EXPECT_FALSE(hostage.isFree());
  n.Spawn({0, 0, 1});
  n.Frames(2);
  EXPECT_TRUE(hostage.isFree());
  EXPECT_EQ(level.RescuedNPCs, 1);
  EXPECT_EQ(hostage.CurrentMovementTarget(), &n.player->gameObject());
  EXPECT_FALSE(chain->activeSelf());
  // The shackle's burst stays where it broke, playing.
  engine::GameObject* burst = n.scene().Find("Burst");
  ASSERT_NE(burst, nullptr);
  // Without a parent the burst neither follows the walking hostage nor vanishes with the
  // deactivated chain.
  EXPECT_EQ(burst->transform().parent(), nullptr);
  n.Frames(5);
  // The player is still close by, yet the further frames don't count the same rescue again.
  EXPECT_EQ(level.RescuedNPCs, 1);
  level.PlayerDetected(n.player->gameObject());
  // Read without a frame in between: the alarm changes the speed within the call itself.
  EXPECT_FLOAT_EQ(body.GetComponent<engine::NavMeshAgent>()->speed,
                  hostage.GetNPCConfigurations().runSpeed);
}

TEST(HostageMovement, AnIndependentHostageHeadsForTheExitYetSteersByThePlayer) {
  engine::Random::Seed(26);
  NpcScene n;
  game::LevelController& level = n.maze.level();
  game::Tile& exit = n.Room({8, 0, 0});
  // The exit and the independence flag are set before the hostage is freed, as its release is what
  // picks the movement target.
  level._currentExit = exit;
  level.NPCIndependency = true;
  auto& hostage = *n.Npc("Hostage", {0, 0, 0}).GetComponent<game::HostageMovementController>();
  hexcape::testing::Dummy& rescuer = n.Target({0.5f, 0, 0});
  n.Frames(2);
  EXPECT_TRUE(hostage.isFree());
  EXPECT_EQ(hostage.CurrentMovementTarget(), &exit.gameObject());
  // The two targets differ on purpose: the movement heads for the exit while the sensor stays on
  // the rescuer.
  EXPECT_EQ(hostage.GetComponent<game::SensorManager>()->CurrentTarget(), &rescuer.gameObject());
}

}  // namespace
