/*
 * Checks the table of layer pairs that ignore each other: a pair set one way round reads back the
 * other way and in another scene, and layer 32 logs one error.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/physics/Physics.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

TEST(LayerTable, IsSymmetricGlobalAndRejectsBadLayers) {
  engine::Physics::IgnoreLayerCollision(2, 9);
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(9, 2));
  EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(2, 8));
  {
    hexcape::testing::SceneFixture other;  // a new scene sees the same table
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(2, 9));
  }
  engine::Log::Capture capture;
  engine::Physics::IgnoreLayerCollision(2, 32);
  EXPECT_EQ(capture.Count(engine::Log::Level::Error, "0..31"), 1);
  // Clears the pair, since the table outlives the scene.
  engine::Physics::IgnoreLayerCollision(2, 9, false);
  EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(2, 9));
}

}  // namespace
