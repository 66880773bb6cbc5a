#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;
using hexcape::testing::Box;
using hexcape::testing::ReportLog;
using Log = std::vector<std::string>;

using ColliderTest = hexcape::testing::PhysicsTest;

TEST_F(ColliderTest, FollowsTheWorldPoseAndScaleOfItsObject) {
  GameObject& parent = scene().CreateObject("Parent");
  parent.transform().SetPositionAndRotation({10, 0, 0}, engine::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = scene().CreateObject("Child", &parent.transform());
  child.transform().SetLocalPosition({0, 0, 1});  // world (12, 0, 0)
  auto& box = child.AddComponent<engine::BoxCollider>(Vec3(1, 1, 0.5f), Vec3(0, 0.5f, 0));

  const engine::Bounds b = box.bounds();
  EXPECT_NEAR(b.center().x, 12, 1e-4f);
  EXPECT_NEAR(b.center().y, 1, 1e-4f) << "centre scaled with the object";
  EXPECT_NEAR(b.size().x, 1, 1e-3f) << "the thin side now faces x";
  EXPECT_NEAR(b.size().z, 2, 1e-3f);

  const auto hit = engine::Physics::Raycast(scene(), {0, 1, 0}, {1, 0, 0}, 25);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 11.5f, 1e-3f);

  // Moving the parent moves the collider at the next step.
  parent.transform().SetPosition({20, 0, 0});
  f.Frames(1, 0.02f);
  EXPECT_NEAR(box.bounds().center().x, 22, 1e-4f);
}

TEST_F(ColliderTest, QueriesSeeCollidersPlacedAfterCreationAndSyncOnRequest) {
  GameObject& crate = Box(scene(), "Crate", {0, 0, 0}, {1, 1, 1});
  crate.transform().SetPosition({0, 0, 5});  // placed after its collider woke
  auto hit = engine::Physics::Raycast(scene(), {0, 0, -5}, {0, 0, 1}, 25);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);

  f.Frames(1, 0.02f);
  crate.transform().SetPosition({0, 0, 8});  // an old collider moved by code
  hit = engine::Physics::Raycast(scene(), {0, 0, -5}, {0, 0, 1}, 25);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-4f) << "seen as of the last step";
  engine::Physics::SyncTransforms(scene());
  hit = engine::Physics::Raycast(scene(), {0, 0, -5}, {0, 0, 1}, 25);
  EXPECT_NEAR(hit->distance, 12.5f, 1e-4f);
}

TEST_F(ColliderTest, BecomesMovingOnlyAfterMovingInTwoSteps) {
  GameObject& crate = Box(scene(), "Crate", {0, 0, 0}, {1, 1, 1});
  auto& world = scene().GetSystem<engine::PhysicsWorld>();
  crate.transform().SetPosition({1, 0, 0});  // placed after creation
  f.Frames(1, 0.02f);
  EXPECT_EQ(world.movingCount(), 0u);
  f.Frames(3, 0.02f);
  EXPECT_EQ(world.movingCount(), 0u) << "standing still";
  crate.transform().SetPosition({2, 0, 0});
  f.Frames(1, 0.02f);
  EXPECT_EQ(world.movingCount(), 1u);
  const auto hit = engine::Physics::Raycast(scene(), {2, 0, -5}, {0, 0, 1}, 25);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, &crate);
}

TEST_F(ColliderTest, ShapeAndTriggerChangesReevaluateOverlaps) {
  GameObject& zone = Box(scene(), "Zone", {0, 1, 0}, {4, 2, 4}, 0, true);
  zone.AddComponent<ReportLog>(&log);
  GameObject& ball = scene().CreateObject("Ball");
  ball.transform().SetPosition({1.5f, 1, 0});
  auto& sphere = ball.AddComponent<engine::SphereCollider>(0.2f);
  EXPECT_EQ(Step(), (Log{"Zone:Enter:Ball"}));

  auto& box = *zone.GetComponent<engine::BoxCollider>();
  box.SetSize({2, 2, 2});  // the ball is now outside
  EXPECT_EQ(Step(), (Log{"Zone:Exit:Ball"}));
  sphere.SetRadius(0.6f);  // reaches in again
  EXPECT_EQ(Step(), (Log{"Zone:Enter:Ball"}));
  box.SetTrigger(false);  // two solids: nothing to report
  EXPECT_EQ(Step(), (Log{"Zone:Exit:Ball"}));
  sphere.SetTrigger(true);
  EXPECT_EQ(Step(), (Log{"Zone:Enter:Ball"}));
  box.SetCenter({5, 0, 0});
  EXPECT_EQ(Step(), (Log{"Zone:Exit:Ball"}));
}

TEST_F(ColliderTest, ACharacterMovedByItsControllerReportsAsItsBody) {
  Box(scene(), "Finish", {0, 1, 3}, {2, 2, 1}, 0, true).AddComponent<ReportLog>(&log);
  GameObject& player = scene().CreateObject("Player");
  auto& cc = player.AddComponent<engine::CharacterController>(0.3f, 2.0f, Vec3(0, 1, 0));
  player.AddComponent<ReportLog>(&log);
  EXPECT_EQ(Step(), Log{});
  cc.Move({0, 0, 3});
  EXPECT_NEAR(player.transform().position().z, 3, 1e-4f) << "triggers never block";
  EXPECT_EQ(Step(), (Log{"Finish:Enter:Player", "Player:Enter:Finish"}));
  const auto hit = engine::Physics::Raycast(scene(), {-3, 1, 3}, {1, 0, 0}, 25);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, &player) << "rays see the moved body at once";
  EXPECT_NEAR(hit->distance, 2.7f, 1e-3f);
}

TEST_F(ColliderTest, ABadMeshIndexIsOneErrorAndAnEmptyCollider) {
  engine::Log::Capture capture;
  GameObject& go = scene().CreateObject("Broken");
  go.AddComponent<engine::MeshCollider>(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                        std::vector<std::uint32_t>{0, 1, 7});
  EXPECT_EQ(capture.Count(engine::Log::Level::Error, "Broken"), 1);
  EXPECT_FALSE(engine::Physics::Raycast(scene(), {0.2f, 1, 0.2f}, {0, -1, 0}, 5));
}

}  // namespace
