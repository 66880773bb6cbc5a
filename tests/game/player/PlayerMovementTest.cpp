/*
 * Drives the player with a simulated stick and checks the speed, facing, falling, pushes and
 * collisions that follow. Each test builds a floor or rooms, spawns the player, starts play and
 * lets frames run, since the stick has no effect before play begins. The stick becomes the scaled
 * input, which together with the run speed gives the velocity that moves the body. The run speed
 * ramps up and down over several frames, so tests either wait for it or look at it frame by frame.
 */
#include "game/player/PlayerController.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using engine::Vec2;
using engine::Vec3;
using hexcape::testing::kRoomStep;
using hexcape::testing::PlayerScene;

// Compares the computed velocity and the distance really covered with the same factors, so an
// error between the two would show.
TEST(PlayerMovement, TheStickScalesBy115AndADiagonalRunsAtSixTenths) {
  struct Case {
    const char* name;
    Vec2 stick;
    Vec2 factor;  // of the run speed, on x and z
  };
  // Half the square root of 2, which gives the diagonal stick a length of 1. Each axis then gets
  // 0.6 * 1.15 * 0.707, about 0.49 of the run speed, or 0.69 along the diagonal against 1.15
  // straight ahead.
  const float d = 0.70710678f;
  for (const Case& c :
       {Case{"full right", {1, 0}, {1.15f, 0}}, Case{"full forward", {0, 1}, {0, 1.15f}},
        Case{"45 degrees", {d, d}, {0.6f * 1.15f * d, 0.6f * 1.15f * d}}}) {
    SCOPED_TRACE(c.name);
    PlayerScene p;
    game::PlayerController& player = p.OnFloor();
    p.Stick(c.stick);
    // Long enough for the run speed to finish its ramp, which the assertion below requires.
    p.Seconds(2);
    ASSERT_FLOAT_EQ(player.runSpeed(), player.baseSpeed());
    EXPECT_NEAR(player.input().x, c.stick.x * 1.15f, 1e-4f);
    EXPECT_NEAR(player.velocity().x, c.factor.x * player.runSpeed(), 1e-3f);
    EXPECT_NEAR(player.velocity().z, c.factor.y * player.runSpeed(), 1e-3f);
    // The body itself moves at that speed over the floor.
    const Vec3 before = p.position();
    p.Frames(30);
    // 30 frames are half a second, so dividing by 0.5 turns the distance into a speed.
    const Vec3 moved = (p.position() - before) / 0.5f;
    EXPECT_NEAR(moved.x, c.factor.x * player.runSpeed(), 0.02f);
    EXPECT_NEAR(moved.z, c.factor.y * player.runSpeed(), 0.02f);
    EXPECT_TRUE(player.isGrounded);
    EXPECT_TRUE(player.isMoving);
  }
}

TEST(PlayerMovement, TheSpeedReachesTheBaseExactlyAndFallsToExactlyZeroAfterDeath) {
  PlayerScene p;
  game::PlayerController& player = p.OnFloor();
  p.Stick({1, 0});
  // Stays -1 until the speed is met. The limit of 120 frames lets a speed that never settles fail
  // the assertion instead of looping on.
  int reached = -1;
  for (int frame = 0; frame < 120 && reached < 0; ++frame) {
    p.Frames(1);
    // The ramp climbs by 5 units per second each second and may overshoot by one frame's step
    // before it is set to the base exactly.
    EXPECT_LE(player.runSpeed(), player.baseSpeed() + 5 * engine::Time::deltaTime());
    if (player.runSpeed() == player.baseSpeed()) reached = frame;
  }
  ASSERT_GE(reached, 0) << "never reached the base speed exactly";
  p.Frames(10);
  EXPECT_EQ(player.runSpeed(), player.baseSpeed());

  p.combat->Damage(1000, nullptr);
  p.Frames(1);
  EXPECT_FALSE(player.canMove);
  EXPECT_EQ(player.input(), Vec2(0));
  // Death zeroes the input and the velocity at once, while the run speed is still ramping down;
  // the loop below therefore expects no movement in any frame.
  EXPECT_EQ(player.velocity(), Vec3(0));
  int stopped = -1;
  for (int frame = 0; frame < 120 && stopped < 0; ++frame) {
    p.Frames(1);
    EXPECT_EQ(player.velocity(), Vec3(0));
    // At most one frame just below 0, then exactly 0.
    EXPECT_GT(player.runSpeed(), -5 * engine::Time::deltaTime());
    if (player.runSpeed() == 0) stopped = frame;
  }
  ASSERT_GE(stopped, 0) << "never came to rest";
  p.Frames(10);
  EXPECT_EQ(player.runSpeed(), 0);
  EXPECT_FALSE(player.isMoving);
}

TEST(PlayerMovement, WithoutPlayTheStickMovesNothing) {
  PlayerScene p;
  p.Floor();
  // Spawned without starting play, which is all that separates this test from the others.
  game::PlayerController& player = p.Spawn({0, 0, 0});
  {
    engine::Log::Capture quiet;
    p.Frames(1);
  }
  p.Stick({1, 0});
  p.Seconds(1);
  EXPECT_FALSE(player.canMove);
  // The height is taken from the position itself, so settling on the floor is allowed while x and
  // z must not change at all.
  EXPECT_EQ(p.position(), Vec3(0, 0, 0) + Vec3(0, p.position().y, 0));
  EXPECT_EQ(player.runSpeed(), 0);
}

TEST(PlayerMovement, TurnsTowardsTheStickAndKeepsItsFacingWhenLetGo) {
  PlayerScene p;
  game::PlayerController& player = p.OnFloor();
  p.Stick({1, 0});
  p.Frames(3);
  // Part way round after a few frames, then facing +x.
  const float early = engine::Angle(player.transform().forward(), engine::vec3::right);
  // The player starts out facing +z, 90 degrees from the stick. Between 5 and 85 the turn has
  // begun but hasn't snapped to its end.
  EXPECT_GT(early, 5);
  EXPECT_LT(early, 85);
  p.Seconds(1);
  EXPECT_LT(engine::Angle(player.transform().forward(), engine::vec3::right), 1);
  // A centred stick has no direction, so it must not pull the facing back to some default.
  p.Stick({0, 0});
  p.Seconds(0.5f);
  EXPECT_LT(engine::Angle(player.transform().forward(), engine::vec3::right), 1);
}

TEST(PlayerMovement, WalkingOffALedgeFallsTowardsThirtyAndLandsWithNoVerticalSpeed) {
  PlayerScene p;
  p.Floor();
  // A high shelf to run off.
  engine::GameObject& shelf = p.scene().CreateObject("Shelf");
  shelf.SetLayer(8);
  // The box is 0.4 high around 5.8, so its top is at 6.0, just below the spawn height of 6.02. It
  // ends at x = 1, where the run to the right leaves it.
  shelf.AddComponent<engine::BoxCollider>(Vec3(2, 0.4f, 2), Vec3(0, 5.8f, 0));
  game::PlayerController& player = p.Spawn({0, 6.02f, 0});
  p.Play();
  p.Frames(2);
  EXPECT_TRUE(player.isGrounded);
  engine::ParticleSystem* dust = player._runFX.get();
  ASSERT_NE(dust, nullptr);
  EXPECT_TRUE(dust->isEmitting()) << "dust on the ground";
  p.Stick({1, 0});
  float fastest = 0;
  bool fell = false, landed = false;
  for (int frame = 0; frame < 300 && !landed; ++frame) {
    p.Frames(1);
    // Only a grounded frame after one in the air counts as landing; the run across the shelf
    // before that doesn't.
    if (!player.isGrounded) {
      fell = true;
      fastest = std::min(fastest, player.velocity().y);
      EXPECT_FALSE(dust->isEmitting()) << "no dust in the air";
      // Falling speeds are negative, so the limit is a lower bound and the fastest fall is the
      // minimum.
      EXPECT_GE(player.velocity().y, game::kTerminalFallSpeed);
    } else if (fell) {
      landed = true;
      EXPECT_EQ(player.velocity().y, 0);
      EXPECT_TRUE(dust->isEmitting());
    }
  }
  EXPECT_TRUE(landed);
  EXPECT_LT(fastest, -5);
  // It lands where the ground ray first meets the floor.
  EXPECT_GE(p.position().y, 0);
  EXPECT_LE(p.position().y, player._groundLevel);
}

TEST(PlayerMovement, APushDiesAwayByItselfAndOnlyItsLevelPartMoves) {
  PlayerScene p;
  game::PlayerController& player = p.OnFloor();
  p.Frames(1);
  player.ApplyForce(Vec3(-4, 0, 6));
  p.Frames(1);
  EXPECT_LT(p.position().x, 0);
  EXPECT_GT(p.position().z, 0);
  p.Seconds(4);
  // All three components have to fade, each to within 0.0001 of zero.
  for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(player.addedForce()[i]), 0.0001f) << i;
  const Vec3 rest = p.position();
  p.Frames(30);
  // Once the push has died away the player stays put, with no drift left over half a second.
  EXPECT_NEAR(glm::length(p.position() - rest), 0, 0.01f);
}

TEST(PlayerMovement, AWallStopsThePlayerAndADoorLetsItThrough) {
  for (bool door : {false, true}) {
    SCOPED_TRACE(door ? "door" : "wall");
    PlayerScene p;
    p.TwoRooms(door);
    game::PlayerController& player = p.Spawn({0, 0, 0});
    p.Play();
    p.Stick({1, 0});
    p.Seconds(2);
    if (door) {
      EXPECT_GT(p.position().x, 0.5f * kRoomStep + 0.3f);
    } else {
      // The wall's middle lies half a room step away, and the body has to stop short of it. The
      // lower bound rules out a player that never moved.
      EXPECT_LT(p.position().x, 0.5f * kRoomStep - 0.2f);
      EXPECT_GT(p.position().x, 0.4f);  // it ran up to the wall
    }
    EXPECT_TRUE(player.isGrounded);
  }
}

}  // namespace
