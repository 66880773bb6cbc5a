/*
 * Checks how colliders follow their objects and when the rest of physics notices a change. A test
 * places objects, moves or reshapes them, then runs a step with Frames or Step and looks at the
 * result through rays, bounds or the trigger messages collected in the log. Whether a step lies
 * between a change and a query matters, because a collider that already existed at the last step
 * keeps its old pose for queries until the next step or an explicit sync.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>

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
  // The quarter turn points the parent's z axis along world x. The child's local offset of 1 is
  // doubled by the scale, which puts it at 10 + 2 = 12.
  parent.transform().SetPositionAndRotation({10, 0, 0}, engine::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = scene().CreateObject("Child", &parent.transform());
  child.transform().SetLocalPosition({0, 0, 1});  // world (12, 0, 0)
  // With the scale of 2 the box measures 2 x 2 x 1, and its centre is raised by 0.5 * 2 = 1. The
  // turn then swaps its width and depth in the world.
  auto& box = child.AddComponent<engine::BoxCollider>(Vec3(1, 1, 0.5f), Vec3(0, 0.5f, 0));

  const engine::Bounds b = box.bounds();
  EXPECT_NEAR(b.center().x, 12, 1e-4f);
  EXPECT_NEAR(b.center().y, 1, 1e-4f) << "centre scaled with the object";
  EXPECT_NEAR(b.size().x, 1, 1e-3f) << "the thin side now faces x";
  EXPECT_NEAR(b.size().z, 2, 1e-3f);

  const auto hit = engine::Physics::Raycast(scene(), {0, 1, 0}, {1, 0, 0}, 25);
  ASSERT_TRUE(hit);
  // The near face is half of the thin side before the centre: 12 - 0.5.
  EXPECT_NEAR(hit->distance, 11.5f, 1e-3f);

  // Moving the parent moves the collider at the next step.
  parent.transform().SetPosition({20, 0, 0});
  f.Frames(1, 0.02f);
  EXPECT_NEAR(box.bounds().center().x, 22, 1e-4f);
}

TEST_F(ColliderTest, QueriesSeeCollidersPlacedAfterCreationAndSyncOnRequest) {
  GameObject& crate = Box(scene(), "Crate", {0, 0, 0}, {1, 1, 1});
  // No step has run yet, so the query has to pick up this new place without being asked. The near
  // face is at 4.5, which is 9.5 from the ray's start at -5.
  crate.transform().SetPosition({0, 0, 5});  // placed after its collider woke
  auto hit = engine::Physics::Raycast(scene(), {0, 0, -5}, {0, 0, 1}, 25);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);

  f.Frames(1, 0.02f);
  crate.transform().SetPosition({0, 0, 8});  // an old collider moved by code
  hit = engine::Physics::Raycast(scene(), {0, 0, -5}, {0, 0, 1}, 25);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-4f) << "seen as of the last step";
  // Takes over the new pose without running a step: the near face is now at 7.5, so the distance
  // becomes 12.5.
  engine::Physics::SyncTransforms(scene());
  hit = engine::Physics::Raycast(scene(), {0, 0, -5}, {0, 0, 1}, 25);
  EXPECT_NEAR(hit->distance, 12.5f, 1e-4f);
}

// Counts the steps in which a collider was found to have moved. The two need not follow each
// other: two still steps lie between them here.
TEST_F(ColliderTest, BecomesMovingOnlyAfterMovingInTwoSteps) {
  GameObject& crate = Box(scene(), "Crate", {0, 0, 0}, {1, 1, 1});
  auto& world = scene().GetSystem<engine::PhysicsWorld>();
  crate.transform().SetPosition({1, 0, 0});  // placed before its first step: not a move
  f.Frames(1, 0.02f);
  EXPECT_EQ(world.movingCount(), 0u);
  crate.transform().SetPosition({1.5f, 0, 0});
  f.Frames(3, 0.02f);
  EXPECT_EQ(world.movingCount(), 0u) << "moved in one step, then standing still";
  crate.transform().SetPosition({2, 0, 0});
  f.Frames(1, 0.02f);
  EXPECT_EQ(world.movingCount(), 1u);
  // The ray checks that the crate can still be found, at its new place, once it counts as moving.
  const auto hit = engine::Physics::Raycast(scene(), {2, 0, -5}, {0, 0, 1}, 25);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, &crate);
}

// Only the zone carries a ReportLog, so each change gives one line, though from the fourth change
// on the trigger is the ball and not the zone. Changing a shape or the trigger flag has to take
// effect at the next step without anything being moved.
TEST_F(ColliderTest, ShapeAndTriggerChangesReevaluateOverlaps) {
  GameObject& zone = Box(scene(), "Zone", {0, 1, 0}, {4, 2, 4}, 0, true);
  zone.AddComponent<ReportLog>(&log);
  GameObject& ball = scene().CreateObject("Ball");
  ball.transform().SetPosition({1.5f, 1, 0});
  auto& sphere = ball.AddComponent<engine::SphereCollider>(0.2f);
  EXPECT_EQ(Step(), (Log{"Zone:Enter:Ball"}));

  auto& box = *zone.GetComponent<engine::BoxCollider>();
  // The zone now ends at x = 1, and the ball, at 1.5 with radius 0.2, begins at 1.3.
  box.SetSize({2, 2, 2});  // the ball is now outside
  EXPECT_EQ(Step(), (Log{"Zone:Exit:Ball"}));
  // The ball now begins at 1.5 - 0.6 = 0.9, inside the zone's edge at 1.
  sphere.SetRadius(0.6f);  // reaches in again
  EXPECT_EQ(Step(), (Log{"Zone:Enter:Ball"}));
  box.SetTrigger(false);  // two solids: nothing to report
  EXPECT_EQ(Step(), (Log{"Zone:Exit:Ball"}));
  sphere.SetTrigger(true);
  EXPECT_EQ(Step(), (Log{"Zone:Enter:Ball"}));
  // Puts the box between x = 4 and 6, clear of the ball, which ends at 2.1.
  box.SetCenter({5, 0, 0});
  EXPECT_EQ(Step(), (Log{"Zone:Exit:Ball"}));
}

TEST_F(ColliderTest, ACharacterMovedByItsControllerReportsAsItsBody) {
  Box(scene(), "Finish", {0, 1, 3}, {2, 2, 1}, 0, true).AddComponent<ReportLog>(&log);
  GameObject& player = scene().CreateObject("Player");
  auto& cc = player.AddComponent<engine::CharacterController>(0.3f, 2.0f, Vec3(0, 1, 0));
  player.AddComponent<ReportLog>(&log);
  // Nothing overlaps yet: the finish begins at z = 2.5 and the capsule ends at 0.3.
  EXPECT_EQ(Step(), Log{});
  cc.Move({0, 0, 3});
  EXPECT_NEAR(player.transform().position().z, 3, 1e-4f) << "triggers never block";
  // Both objects carry a ReportLog, so a single contact is reported from each side.
  EXPECT_EQ(Step(), (Log{"Finish:Enter:Player", "Player:Enter:Finish"}));
  const auto hit = engine::Physics::Raycast(scene(), {-3, 1, 3}, {1, 0, 0}, 25);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, &player) << "rays see the moved body at once";
  // The capsule's side is at x = -0.3, so 3 - 0.3. The finish trigger's face at x = -1 lies nearer
  // on the same line, at distance 2, and must not be taken as the hit.
  EXPECT_NEAR(hit->distance, 2.7f, 1e-3f);
}

TEST_F(ColliderTest, ABadMeshIndexIsOneErrorAndAnEmptyCollider) {
  // Opened before the component is added, as the error is logged while the collider is being made.
  engine::Log::Capture capture;
  GameObject& go = scene().CreateObject("Broken");
  go.AddComponent<engine::MeshCollider>(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                        std::vector<std::uint32_t>{0, 1, 7});
  EXPECT_EQ(capture.Count(engine::Log::Level::Error, "Broken"), 1);
  EXPECT_FALSE(engine::Physics::Raycast(scene(), {0.2f, 1, 0.2f}, {0, -1, 0}, 5));
}

// Most colliders go away at once, so the world has to keep the right link between each remaining
// collider and its object. Raising half of them makes a mix-up visible, because a ray then finds
// the wrong object or the wrong height.
TEST_F(ColliderTest, AfterMostCollidersLeaveTheRestStillFollowTheirObjects) {
  auto& world = scene().GetSystem<engine::PhysicsWorld>();
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 1300; ++i) boxes.push_back(&Box(scene(), "Box", {2.0f * float(i), 0, 0}, {1, 1, 1}));
  f.Frames(1, 0.02f);
  for (int i = 0; i < 1300; ++i) {
    // Keeps the multiples of 13, which are 100 of the 1300.
    if (i % 13) boxes[std::size_t(i)]->SetActive(false);
  }
  EXPECT_EQ(world.colliderCount(), 100u);
  // Every other one left is raised; rays see the step's poses.
  auto raised = [](int i) { return i % 26 == 0; };
  for (int i = 0; i < 1300; i += 13) {
    if (raised(i)) boxes[std::size_t(i)]->transform().SetPosition({2.0f * float(i), 5, 0});
  }
  f.Frames(1, 0.02f);
  for (int i = 0; i < 1300; i += 13) {
    const auto hit = engine::Physics::Raycast(scene(), {2.0f * float(i), 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit) << i;
    EXPECT_EQ(hit->gameObject, boxes[std::size_t(i)]);
    EXPECT_NEAR(hit->distance, raised(i) ? 4.5f : 9.5f, 1e-3f) << i;
  }
  boxes[1]->SetActive(true);
  boxes[2]->SetActive(true);
  f.Frames(1, 0.02f);
  EXPECT_EQ(world.colliderCount(), 102u);
  // Passes at the height of the raised boxes, where box 1 would be found if it had come back with
  // another box's pose.
  const auto hit = engine::Physics::Raycast(scene(), {2, 5, -5}, {0, 0, 1}, 10);
  EXPECT_FALSE(hit) << "box 1 came back where it was";
  const auto low = engine::Physics::Raycast(scene(), {2, 0, -5}, {0, 0, 1}, 10);
  ASSERT_TRUE(low);
  EXPECT_EQ(low->gameObject, boxes[1]);
}

// Several colliders share one mesh at different scales, so scaling one must not show in another,
// and one user leaving must not take the mesh from the rest. The cases stand 10 apart along x,
// which keeps their rays from meeting a neighbour.
TEST_F(ColliderTest, SharedMeshesKeepEachCollidersScaleAndOutliveAnyOneUser) {
  // A unit cube as a hull, and a 2 x 2 floor as a triangle mesh.
  const auto cube = std::make_shared<const engine::ColliderMesh>(engine::ColliderMesh{
      {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
       {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
      {}});
  const auto floor = std::make_shared<const engine::ColliderMesh>(
      engine::ColliderMesh{{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2}});
  struct Case {
    const char* name;
    std::shared_ptr<const engine::ColliderMesh> mesh;  // null: a copy of the cube's vertices
    bool convex;
    float scale;
    float x;
    float top;  // world height of the upper face
  };
  const Case cases[] = {
      {"Hull", cube, true, 1, 0, 0.5f},
      {"BigHull", cube, true, 2, 10, 1.0f},
      {"CopiedHull", nullptr, true, 1, 20, 0.5f},
      {"Floor", floor, false, 1, 30, 0},
      {"WideFloor", floor, false, 3, 40, 0},
  };
  std::vector<engine::MeshCollider*> colliders;
  for (const Case& c : cases) {
    GameObject& go = scene().CreateObject(c.name);
    go.transform().SetPosition({c.x, 0, 0});
    go.transform().SetLocalScale(Vec3(c.scale));
    // A null mesh in the table selects the constructor that takes vertices and indices, so a
    // collider with data of its own is compared with the sharing ones.
    colliders.push_back(c.mesh ? &go.AddComponent<engine::MeshCollider>(c.mesh, c.convex)
                               : &go.AddComponent<engine::MeshCollider>(cube->vertices, cube->indices, c.convex));
  }
  EXPECT_EQ(colliders[0]->mesh(), cube) << "shared, not copied";
  std::vector<bool> gone(std::size(cases), false);
  auto expectTops = [&](const char* stage) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      if (gone[i]) continue;
      // Inside a wide floor's reach, past a narrow one's edge.
      for (float dx : {0.0f, 1.5f}) {
        // The offset of 0.2 along z keeps the middle ray off the diagonal where the floor's two
        // triangles meet.
        const auto hit = engine::Physics::Raycast(scene(), {c.x + dx, 5, 0.2f}, {0, -1, 0}, 10);
        // Half the width in the world: the cube is 1 wide and the floor 2, each times the scale.
        // At +1.5 only WideFloor is reached, with a half width of 3; BigHull and Floor end at 1.
        const bool reaches = dx < 0.5f * c.scale * (c.convex ? 1.0f : 2.0f);
        ASSERT_EQ(hit.has_value(), reaches) << stage << ": " << c.name << " at +" << dx;
        if (hit) {
          EXPECT_NEAR(hit->distance, 5 - c.top, 1e-2f) << stage << ": " << c.name;
        }
      }
    }
  };
  expectTops("built");
  // One user of each shared mesh leaves, one by being disabled and one by being destroyed. BigHull
  // and WideFloor go on using the same data. The pointer colliders[3] must not be used after this.
  colliders[0]->SetEnabled(false);
  scene().Destroy(colliders[3]->gameObject());
  gone[0] = gone[3] = true;
  f.Frames(1, 0.02f);
  expectTops("after other users left");
  // Swaps the shape on a living collider. Its scale of 2 stays and makes the 2 x 2 floor reach
  // from x = 8 to 12, so a ray at 11.5 hits, where the old hull ended at 11.
  colliders[1]->SetMesh(floor);
  colliders[1]->SetConvex(false);
  const auto hit = engine::Physics::Raycast(scene(), {11.5f, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit) << "a 4 x 4 floor now";
  EXPECT_NEAR(hit->distance, 5, 1e-3f);

  GameObject& empty = scene().CreateObject("Empty");
  empty.AddComponent<engine::MeshCollider>(std::shared_ptr<const engine::ColliderMesh>{}, true);
  // The hull that stood at the origin was disabled above, so nothing else can be hit here.
  EXPECT_FALSE(engine::Physics::Raycast(scene(), {0.3f, 5, 0.3f}, {0, -1, 0}, 10)) << "a null mesh is empty";
}

}  // namespace
