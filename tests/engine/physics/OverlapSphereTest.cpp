/*
 * Places balls, boxes, a capsule and a character in small scenes and checks which colliders a
 * sphere query returns and in what order. Names turns the result into object names, so
 * expectations compare whole lists, order included. The queries run straight after the objects are
 * made; a frame is stepped only in the layer test, where a static collider's new layer has to
 * reach the physics world.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Physics;
using engine::QueryTriggers;
using engine::Vec3;
using hexcape::testing::Box;

using List = std::vector<std::string>;

List Names(const std::vector<engine::Collider*>& colliders) {
  List out;
  for (engine::Collider* c : colliders) out.push_back(c->gameObject().name());
  return out;
}

engine::GameObject& Ball(engine::Scene& scene, const std::string& name, Vec3 p, int layer = 0) {
  engine::GameObject& go = scene.CreateObject(name);
  go.SetLayer(layer);
  go.transform().SetPosition(p);
  go.AddComponent<engine::SphereCollider>(0.5f);
  return go;
}

TEST(OverlapSphere, ListsNearestFirstAndEqualDistancesInEnableOrder) {
  hexcape::testing::SceneFixture f;
  engine::Scene& s = f.scene();
  Ball(s, "East", {3, 0, 0});
  Ball(s, "Far", {0, 0, 5});
  Ball(s, "North", {0, 0, 3});
  Ball(s, "West", {-3, 0, 0});
  Ball(s, "Near", {1, 0, 0});
  Ball(s, "Outside", {0, 0, 7});
  // East, North and West tie at distance 3 and come in the order they were made. Outside begins at
  // 7 - 0.5 = 6.5, past the radius of 6.
  EXPECT_EQ(Names(Physics::OverlapSphere(s, {0, 0, 0}, 6)), (List{"Near", "East", "North", "West", "Far"}));

  // Re-enabling puts a collider last among equals.
  auto* east = s.Find("East")->GetComponent<engine::SphereCollider>();
  east->SetEnabled(false);
  east->SetEnabled(true);
  EXPECT_EQ(Names(Physics::OverlapSphere(s, {0, 0, 0}, 6)), (List{"Near", "North", "West", "East", "Far"}));
}

TEST(OverlapSphere, CountsShapesTouchingTheSphereSurface) {
  hexcape::testing::SceneFixture f;
  engine::Scene& s = f.scene();
  Box(s, "LongWall", {0, 0, 2.9f}, {20, 2, 0.2f});  // centre far, surface 2.8 away
  // Its near face is at 3.2 - 0.1 = 3.1, just past the radius of 3.
  Box(s, "Beyond", {0, 0, 3.2f}, {0.2f, 0.2f, 0.2f});
  engine::GameObject& pill = s.CreateObject("Pill");
  pill.transform().SetPosition({2.5f, 0, 0});
  // Lies along z with its side 2.5 - 0.3 = 2.2 away, so it comes before the wall at 2.8.
  pill.AddComponent<engine::CapsuleCollider>(0.3f, 2.0f, 2);
  EXPECT_EQ(Names(Physics::OverlapSphere(s, {0, 0, 0}, 3)), (List{"Pill", "LongWall"}));
}

TEST(OverlapSphere, FiltersByLayerAndTriggers) {
  hexcape::testing::SceneFixture f;
  engine::Scene& s = f.scene();
  Ball(s, "Player", {1, 0, 0}, 11);
  Ball(s, "Guard", {2, 0, 0}, 9);
  Box(s, "Door", {0, 0, 2}, {1, 1, 1}, 11, true);
  // The door shares layer 11 but is a trigger, which a query leaves out unless asked for it.
  EXPECT_EQ(Names(Physics::OverlapSphere(s, {0, 0, 0}, 6, 1u << 11)), (List{"Player"}));
  EXPECT_EQ(Names(Physics::OverlapSphere(s, {0, 0, 0}, 6, 1u << 11, QueryTriggers::Collide)),
            (List{"Player", "Door"}));
  EXPECT_EQ(Names(Physics::OverlapSphere(s, {0, 0, 0}, 6)), (List{"Player", "Guard"}));

  // A static collider's layer change is seen once the world has synced
  // (every step does); a character's at once.
  s.Find("Player")->SetLayer(12);
  EXPECT_EQ(Names(Physics::OverlapSphere(s, {0, 0, 0}, 6, 1u << 11)), (List{"Player"}));
  f.Frames(1, 0.02f);
  EXPECT_TRUE(Physics::OverlapSphere(s, {0, 0, 0}, 6, 1u << 11).empty());
  engine::GameObject& hero = s.CreateObject("Hero");
  hero.SetLayer(11);
  hero.AddComponent<engine::CharacterController>(0.3f, 2.0f);
  // No frame runs between this change and the queries, so they must see layer 14 without a sync.
  hero.SetLayer(14);
  EXPECT_TRUE(Physics::OverlapSphere(s, {0, 0, 0}, 6, 1u << 11).empty());
  EXPECT_EQ(Names(Physics::OverlapSphere(s, {0, 0, 0}, 6, 1u << 14)), (List{"Hero"}));
}

}  // namespace
