/*
 * Places small sphere colliders at known distances and, after two frames, checks which nodes each
 * one lists and that a node without neighbours is gone.
 */
#include "game/maze/Node.hpp"

#include <gtest/gtest.h>

#include "engine/core/Scene.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using hexcape::testing::SceneFixture;

game::Node& AddNode(engine::Scene& s, const char* name, engine::Vec3 at, int colliders = 1) {
  // Position and colliders are in place before the batch closes, so the node starts complete.
  engine::Scene::Batch batch(s);
  engine::GameObject& go = s.CreateObject(name);
  go.transform().SetPosition(at);
  for (int i = 0; i < colliders; ++i) go.AddComponent<engine::SphereCollider>(0.2f);
  return go.AddComponent<game::Node>();
}

TEST(Node, CollectsNodesWithinItsScalePlusOneAndRemovesALonelyNode) {
  SceneFixture f;
  engine::Scene& s = f.scene();
  game::Node& a = AddNode(s, "A", {0, 0, 0});
  game::Node& b = AddNode(s, "B", {1.5f, 0, 0}, 2);  // two colliders: listed twice by A
  // Held as a Ref because this node gets destroyed: the Ref then tests false, where a plain
  // reference would dangle.
  engine::Ref<game::Node> lonely = &AddNode(s, "Lonely", {10, 0, 0});
  // Nearer to A than B is, so A's count of 2 shows that colliders without a Node are skipped.
  s.CreateObject("NotANode")
      .AddComponent<engine::SphereCollider>(0.2f)
      .transform()
      .SetPosition({0.5f, 0, 0});
  f.Frames(2);
  ASSERT_EQ(a.Neighbors.size(), 2u);
  EXPECT_EQ(a.Neighbors[0].get(), &b);
  EXPECT_EQ(a.Neighbors[1].get(), &b);
  ASSERT_EQ(b.Neighbors.size(), 1u);
  EXPECT_EQ(b.Neighbors[0].get(), &a);
  EXPECT_FALSE(lonely);
}

}  // namespace
