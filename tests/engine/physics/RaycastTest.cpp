/*
 * Casts rays through small scenes and checks which collider is hit first, and at what point,
 * normal and distance. Most scenes are queried without a step, so colliders just added, switched
 * off or destroyed must already count correctly; a moved transform is followed by one frame before
 * it is expected to show. The expected distances come from the box sizes and radii given in each
 * test. Sphere overlaps are used as well, to probe a convex hull and an empty scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Physics;
using engine::QueryTriggers;
using engine::Vec3;
using hexcape::testing::Box;

class RaycastTest : public ::testing::Test {
 protected:
  // The frames below last 0.02 as well, so one frame amounts to one physics step.
  void SetUp() override { engine::Time::SetFixedDeltaTime(0.02f); }
  engine::Scene& scene() { return f.scene(); }
  hexcape::testing::SceneFixture f;
};

TEST_F(RaycastTest, StopsAtTheFirstWallWithPointNormalAndDistance) {
  // The far wall is made first, so creation order cannot be what picks the nearer one.
  Box(scene(), "Far", {0, 1, 8}, {4, 2, 0.2f});
  Box(scene(), "Near", {0, 1, 5}, {4, 2, 0.2f});
  // The direction has length 2, yet the expected distance is 4.9 world units and not 2.45: the
  // distance does not scale with the direction's length.
  const auto hit = Physics::Raycast(scene(), {0, 1, 0}, {0, 0, 2}, 25);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Near");
  EXPECT_EQ(&hit->collider->gameObject(), hit->gameObject);
  // The wall is 0.2 thick and centred at z = 5, so its front face is at 4.9.
  EXPECT_NEAR(hit->distance, 4.9f, 1e-4f);
  EXPECT_NEAR(hit->point.z, 4.9f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f);
}

TEST_F(RaycastTest, HitsARotatedWallWithItsFaceNormal) {
  Box(scene(), "Wall", {0, 1, 5}, {4, 2, 0.2f}, 0, false, 45);
  const auto hit = Physics::Raycast(scene(), {0, 1, 0}, {0, 0, 1}, 25);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->normal.x, -std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(hit->normal.z, -std::sqrt(0.5f), 1e-4f);
  // At 45 degrees the ray crosses the half thickness of 0.1 on a slant, 0.1 * sqrt(2) = 0.141, so
  // it hits at about 4.859.
  EXPECT_NEAR(hit->distance, 5 - 0.1f * std::sqrt(2.0f), 1e-3f);
}

TEST_F(RaycastTest, PassesThroughADoorGap) {
  // A wall with a 1-unit gap around x = 0, and a back wall behind it.
  Box(scene(), "Left", {-1.5f, 1, 5}, {2, 2, 0.2f});
  // The two walls end at x = -0.5 and x = 0.5. A ray at x = 0 passes between them, and one at 0.6
  // meets this wall 0.1 past its edge.
  Box(scene(), "Right", {1.5f, 1, 5}, {2, 2, 0.2f});
  Box(scene(), "Back", {0, 1, 9}, {6, 2, 0.2f});
  const auto through = Physics::Raycast(scene(), {0, 1, 0}, {0, 0, 1}, 25);
  ASSERT_TRUE(through);
  EXPECT_EQ(through->gameObject->name(), "Back");
  const auto blocked = Physics::Raycast(scene(), {0.6f, 1, 0}, {0, 0, 1}, 25);
  ASSERT_TRUE(blocked);
  EXPECT_EQ(blocked->gameObject->name(), "Right");
}

TEST_F(RaycastTest, LayerMaskLengthAndTriggersFilterHits) {
  Box(scene(), "Glass", {0, 1, 3}, {4, 2, 0.2f}, 4);
  Box(scene(), "Volume", {0, 1, 4}, {4, 2, 1}, 0, true);
  Box(scene(), "Wall", {0, 1, 6}, {4, 2, 0.2f}, 1);
  const Vec3 o{0, 1, 0}, d{0, 0, 1};

  struct Case {
    const char* what;
    float length;
    std::uint32_t mask;
    QueryTriggers triggers;
    const char* expected;  // nullptr: no hit
  };
  // Along the ray the front faces are at 2.9 for the glass, 3.5 for the volume and 5.9 for the
  // wall. That is why a length of 5.8 falls short of the wall and 5.95 reaches it, and why the
  // glass must be masked out before the volume can be the first hit.
  const Case cases[] = {
      {"all layers", 25, engine::kAllLayers, QueryTriggers::Ignore, "Glass"},
      {"glass masked out", 25, ~(1u << 4), QueryTriggers::Ignore, "Wall"},
      {"triggers asked for", 25, ~(1u << 4), QueryTriggers::Collide, "Volume"},
      {"only layer 1", 25, 1u << 1, QueryTriggers::Collide, "Wall"},
      {"too short for the wall", 5.8f, 1u << 1, QueryTriggers::Ignore, nullptr},
      {"just long enough", 5.95f, 1u << 1, QueryTriggers::Ignore, "Wall"},
      {"layer without colliders", 25, 1u << 7, QueryTriggers::Collide, nullptr},
  };
  for (const Case& c : cases) {
    const auto hit = Physics::Raycast(scene(), o, d, c.length, c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.what;
    } else {
      ASSERT_TRUE(hit) << c.what;
      EXPECT_EQ(hit->gameObject->name(), c.expected) << c.what;
    }
  }
  EXPECT_FALSE(Physics::Raycast(scene(), o, {0, 0, 0}, 25)) << "zero direction";
  EXPECT_FALSE(Physics::Raycast(scene(), o, d, 0)) << "zero length";
}

TEST_F(RaycastTest, IgnoresTheColliderHoldingTheOriginAndCollidersThatAreOff) {
  // The ray starts at this box's centre and leaves through its face at z = 1, which must not count
  // as a hit.
  engine::GameObject& inside = Box(scene(), "Around", {0, 1, 0}, {2, 2, 2});
  engine::GameObject& off = Box(scene(), "Off", {0, 1, 3}, {2, 2, 0.2f});
  engine::GameObject& inactive = Box(scene(), "Inactive", {0, 1, 4}, {2, 2, 0.2f});
  Box(scene(), "Wall", {0, 1, 5}, {2, 2, 0.2f});
  off.GetComponent<engine::BoxCollider>()->SetEnabled(false);
  inactive.SetActive(false);
  auto hit = Physics::Raycast(scene(), {0, 1, 0}, {0, 0, 1}, 25);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Wall");

  // Switched on again without a step in between, the box at z = 4 is once more nearer than the
  // wall at 5.
  inactive.SetActive(true);
  hit = Physics::Raycast(scene(), {0, 1, 0}, {0, 0, 1}, 25);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Inactive");

  scene().Destroy(inactive);  // gone at the end of the frame, ignored at once
  hit = Physics::Raycast(scene(), {0, 1, 0}, {0, 0, 1}, 25);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Wall");
  (void)inside;
}

TEST_F(RaycastTest, FollowsMovedCollidersAfterAStepAndHitsEveryShape) {
  engine::GameObject& ball = scene().CreateObject("Ball");
  ball.transform().SetPosition({0, 1, 10});
  ball.AddComponent<engine::SphereCollider>(0.5f);
  engine::GameObject& pill = scene().CreateObject("Pill");
  pill.transform().SetPosition({3, 1, 10});
  pill.AddComponent<engine::CapsuleCollider>(0.25f, 2.0f, 0);  // along x
  // A square of two triangles at y = 0. The horizontal rays run at y = 1 and pass over it.
  engine::GameObject& floor = scene().CreateObject("Floor");
  floor.AddComponent<engine::MeshCollider>(
      std::vector<Vec3>{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});

  auto hit = Physics::Raycast(scene(), {0, 1, 0}, {0, 0, 1}, 25);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Ball");
  EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);

  ball.transform().SetPosition({0, 1, 6});
  // The new position is expected in queries after this step: 6 - 0.5 gives the 5.5 below.
  f.Frames(1, 0.02f);
  hit = Physics::Raycast(scene(), {0, 1, 0}, {0, 0, 1}, 25);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5.5f, 1e-4f);

  // The capsule reaches from x = 2 to 4, with the centre of its left cap at 2.25. At x = 2.1 the
  // ray is 0.15 off that centre, where the radius of 0.25 leaves a half depth of 0.2, so the hit
  // lies at about 9.8. A square end would give 9.75.
  hit = Physics::Raycast(scene(), {2.1f, 1, 0}, {0, 0, 1}, 25);  // capsule's rounded end
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Pill");
  EXPECT_GT(hit->distance, 9.75f);
  EXPECT_LT(hit->distance, 10.0f);

  hit = Physics::Raycast(scene(), {5, 3, 5}, {0, -1, 0}, 25);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Floor");
  EXPECT_NEAR(hit->distance, 3, 1e-4f);
  EXPECT_NEAR(hit->normal.y, 1, 1e-4f);

  // A convex hull: a unit pyramid standing on the floor at x = -5.
  engine::GameObject& rock = scene().CreateObject("Rock");
  rock.transform().SetPosition({-5, 0, 5});
  // The index list is empty because the hull is built from the points alone; the last argument
  // asks for it. The tip stands at y = 2, which is 3 below the ray's start at y = 5.
  rock.AddComponent<engine::MeshCollider>(
      std::vector<Vec3>{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}}, std::vector<std::uint32_t>{},
      true);
  hit = Physics::Raycast(scene(), {-5, 5, 5}, {0, -1, 0}, 25);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Rock");
  EXPECT_NEAR(hit->distance, 3, 0.02f);
  // From 2.3 a radius of 0.4 reaches down to 1.9, just below the tip. From 2.6 it stops at 2.2 and
  // touches nothing.
  const auto near = Physics::OverlapSphere(scene(), {-5, 2.3f, 5}, 0.4f);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(&near[0]->gameObject(), &rock);
  EXPECT_TRUE(Physics::OverlapSphere(scene(), {-5, 2.6f, 5}, 0.4f).empty());
}

TEST_F(RaycastTest, QueriesOfASceneWithoutCollidersFindNothing) {
  EXPECT_FALSE(Physics::Raycast(scene(), {0, 0, 0}, {0, 0, 1}, 25));
  EXPECT_TRUE(Physics::OverlapSphere(scene(), {0, 0, 0}, 5).empty());
}

}  // namespace
