/*
 * Moves capsule characters through small scenes and checks where they stop, what they report
 * touching and what they pass through. SetUp lays a large floor at y = 0, Character adds a
 * capsule, and Walk splits a longer move into equal calls of Move. Box adds the obstacles.
 * Expected stopping places follow from the geometry: the near face of the obstacle less the
 * capsule's radius of 0.3, with a small allowance for the skin.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::CharacterController;
using engine::CollisionFlags;
using engine::GameObject;
using engine::Vec3;
using hexcape::testing::Box;

class CharacterControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::SetFixedDeltaTime(0.02f);
    GameObject& floor = scene().CreateObject("Floor");
    floor.AddComponent<engine::MeshCollider>(
        std::vector<Vec3>{{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}},
        std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
  }
  // Ignored layer pairs are set through static calls and not on a scene, so one left in place
  // would carry over into the next test.
  void TearDown() override { engine::Physics::ResetLayerCollisions(); }
  engine::Scene& scene() { return f.scene(); }
  CharacterController& Character(const std::string& name, Vec3 p, int layer = 0) {
    GameObject& go = scene().CreateObject(name);
    go.SetLayer(layer);
    go.transform().SetPosition(p);
    // Radius 0.3 and height 2, centred 1 above the object. The object's position is therefore at
    // the feet, and the capsule fills the space from there to 2 above.
    return go.AddComponent<CharacterController>(0.3f, 2.0f, Vec3(0, 1, 0));
  }
  // Moves in `steps` equal parts, like a frame loop would.
  static void Walk(CharacterController& cc, Vec3 total, int steps) {
    for (int i = 0; i < steps; ++i) cc.Move(total / float(steps));
  }
  hexcape::testing::SceneFixture f;
};

TEST_F(CharacterControllerTest, WalksFreelyAndLandsOnTheFloor) {
  CharacterController& cc = Character("Player", {0, 0.5f, 0});
  EXPECT_FALSE(cc.isGrounded());
  // Half a unit above the floor and moving down by one, so the floor cuts the fall short while the
  // sideways part is made in full.
  cc.Move({1, -1, 0});
  const Vec3 p = cc.transform().position();
  EXPECT_NEAR(p.x, 1, 1e-4f);
  EXPECT_NEAR(p.y, cc.skinWidth(), 0.01f) << "stops on the floor, a skin above it";
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_EQ(cc.collisionFlags(), CollisionFlags::Below);
  EXPECT_EQ(cc.Move({0.5f, -0.01f, 0.5f}), CollisionFlags::Below) << "walking with gravity stays grounded";
  EXPECT_NEAR(cc.transform().position().y, cc.skinWidth(), 0.005f) << "a skin above the floor";
  // The character already hovers a skin above the floor, so a move without a downward part does
  // not reach it.
  EXPECT_EQ(cc.Move({0.5f, 0, 0}), CollisionFlags::None) << "a level move touches nothing";
}

TEST_F(CharacterControllerTest, SlidesAlongAWallHitAtAnAngle) {
  Box(scene(), "Wall", {0, 1, 2}, {20, 2, 0.2f});
  CharacterController& cc = Character("Player", {0, 0, 0});
  // 45 degrees into the wall, far enough to reach it.
  Walk(cc, {4, 0, 4}, 8);
  const Vec3 p = cc.transform().position();
  EXPECT_NEAR(p.z, 2 - 0.1f - 0.3f, 0.03f) << "stopped by the wall, touching it";
  EXPECT_LT(p.z, 2 - 0.1f - 0.3f + 1e-3f) << "never inside the wall";
  EXPECT_GT(p.x, 3.5f) << "kept the sideways part of the move";
  EXPECT_TRUE(Any(cc.collisionFlags() & CollisionFlags::Sides));
}

// Both walls have their near faces at 1.9, so the centre ends at about 1.6 on each axis. Sliding
// along one wall must not carry the character through the other.
TEST_F(CharacterControllerTest, StopsInACorner) {
  Box(scene(), "North", {0, 1, 2}, {6, 2, 0.2f});
  Box(scene(), "East", {2, 1, 0}, {0.2f, 2, 6});
  CharacterController& cc = Character("Player", {0, 0, 0});
  Walk(cc, {5, 0, 5}, 10);
  const Vec3 corner = cc.transform().position();
  EXPECT_NEAR(corner.x, 1.6f, 0.03f);
  EXPECT_NEAR(corner.z, 1.6f, 0.03f);
  cc.Move({1, 0, 1});
  EXPECT_NEAR(glm::length(cc.transform().position() - corner), 0, 0.01f) << "pushing on does nothing";
}

TEST_F(CharacterControllerTest, NeverTunnelsThroughAThinWallAtHighSpeed) {
  Box(scene(), "Thin", {0, 1, 3}, {4, 2, 0.05f});
  CharacterController& cc = Character("Player", {0, 0, 0});
  // Sets the frame time that turns the distance moved into a velocity, so it comes before Move.
  // The character starts at z = 0, so its final z is also the distance covered: about 2.67 in 0.02
  // seconds, and not the 100 asked for.
  engine::Time::BeginFrame(0.02f);
  cc.Move({0, 0, 100});  // one huge step
  EXPECT_LT(cc.transform().position().z, 3 - 0.025f - 0.3f + 1e-3f);
  EXPECT_EQ(cc.collisionFlags() & CollisionFlags::Sides, CollisionFlags::Sides);
  EXPECT_NEAR(cc.velocity().z, cc.transform().position().z / 0.02f, 1e-2f) << "the move made, per second";
}

// The kerb is 0.2 high and the ledge 1, both with their front at z = 1.5. The two characters get
// the same moves, so the height of the obstacle is what sets them apart.
TEST_F(CharacterControllerTest, ClimbsALowStepButNotAHighOne) {
  Box(scene(), "Kerb", {0, 0.1f, 2}, {4, 0.2f, 1});
  Box(scene(), "Ledge", {6, 0.5f, 2}, {4, 1, 1});
  CharacterController& low = Character("Low", {0, 0.02f, 0});
  CharacterController& high = Character("High", {6, 0.02f, 0});
  for (CharacterController* cc : {&low, &high}) cc->Move({0, -0.1f, 0});  // settle on the floor
  // Ten moves of 0.2 forward and 0.005 down. The downward part keeps the character on the ground,
  // and the full distance ends at z = 2, in the middle of the kerb.
  Walk(low, {0, -0.05f, 2}, 10);
  Walk(high, {0, -0.05f, 2}, 10);
  EXPECT_GT(low.transform().position().z, 1.9f);
  EXPECT_NEAR(low.transform().position().y, 0.2f + low.skinWidth(), 0.03f) << "stands on the kerb";
  // The front of the ledge at 1.5 less the radius of 0.3.
  EXPECT_LT(high.transform().position().z, 1.5f - 0.3f + 1e-3f) << "stopped by the ledge";
  EXPECT_LT(high.transform().position().y, 0.05f);
}

TEST_F(CharacterControllerTest, DisabledItNeitherMovesNorCollides) {
  CharacterController& guard = Character("Guard", {0, 0, 3});
  CharacterController& player = Character("Player", {0, 0, 0});
  player.SetEnabled(false);
  EXPECT_EQ(player.Move({1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(player.transform().position(), Vec3(0, 0, 0));
  EXPECT_FALSE(engine::Physics::Raycast(scene(), {-2, 1, 0}, {1, 0, 0}, 5)) << "not hit by rays";
  // Another character walks through it.
  guard.Move({0, 0, -6});
  EXPECT_NEAR(guard.transform().position().z, -3, 1e-4f);

  player.SetEnabled(true);
  // Now coming from z = -3. Two capsules of radius 0.3 touch when their centres are 0.6 apart, so
  // the guard stops just short of -0.6.
  guard.Move({0, 0, 6});
  EXPECT_LT(guard.transform().position().z, -0.6f + 1e-3f) << "blocked by the player again";
  EXPECT_GT(guard.transform().position().z, -0.7f);
}

// Three barriers stand in a row: one on an ignored layer, a trigger and an ordinary wall. Only the
// last may stop the character, which also shows that ignoring layer 6 did not switch off its other
// collisions.
TEST_F(CharacterControllerTest, IgnoredLayersDoNotBlockAndTriggersNeverDo) {
  Box(scene(), "Glass", {0, 1, 2}, {4, 2, 0.2f}, 6);
  Box(scene(), "Volume", {0, 1, 4}, {4, 2, 0.2f}, 0, true);
  Box(scene(), "Wall", {0, 1, 6}, {4, 2, 0.2f}, 0);
  CharacterController& cc = Character("Ghost", {0, 0, 0}, 11);
  engine::Physics::IgnoreLayerCollision(11, 6);
  // Asked with the layers the other way round, because ignoring a pair works in both directions.
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(6, 11));
  Walk(cc, {0, 0, 10}, 5);
  EXPECT_NEAR(cc.transform().position().z, 6 - 0.1f - 0.3f, 0.03f);
}

TEST_F(CharacterControllerTest, IsPushedOutOfAWallPlacedOnIt) {
  CharacterController& cc = Character("Player", {0, 0.02f, 0});
  // The crate has to come after the character, since the case is an overlap that no move has
  // caused. Its near face is at x = 0.2, while the capsule reaches 0.3.
  Box(scene(), "Crate", {0.4f, 1, 0}, {0.4f, 2, 2});  // overlaps the capsule by 0.1
  // A tiny move along z is enough to resolve the overlap. The push itself goes along x, to -0.1 or
  // a little further.
  cc.Move({0, 0, 0.01f});
  EXPECT_LT(cc.transform().position().x, 0.2f - 0.3f + 1e-3f);
  // The sphere sits inside the capsule and may report the character itself, so one result is
  // accepted. A second would be the crate, as the floor is a full unit below.
  EXPECT_FALSE(engine::Physics::OverlapSphere(scene(), cc.transform().position() + Vec3(0, 1, 0), 0.29f).size() > 1);
}

}  // namespace
