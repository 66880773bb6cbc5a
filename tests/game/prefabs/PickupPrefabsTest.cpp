/*
 * Checks that each power-up name has a pickup template with its own item model, a ring and a hover
 * phase shared with no other.
 */
#include "game/prefabs/PickupPrefabs.hpp"

#include <gtest/gtest.h>

#include <set>

#include "game/level/Hover.hpp"
#include "game/models/PickupModels.hpp"
#include "tests/support/PrefabChecks.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using hexcape::testing::CleanInstance;
using hexcape::testing::ModelAt;
using hexcape::testing::SceneFixture;

TEST(PickupPrefabs, EachPowerUpHoversOverARingOutOfStepWithTheOthers) {
  SceneFixture f;
  game::RegisterPickupPrefabs();
  // Equal phases collapse in the set, so two pickups bobbing in step would leave it smaller than
  // the list of names.
  std::set<float> phases;
  for (const std::string& name : game::PickupNames()) {
    SCOPED_TRACE(name);
    engine::GameObject* root = CleanInstance(f.scene(), "Pickup" + name);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ModelAt(*root, "Item"), "Pickup" + name);
    EXPECT_EQ(ModelAt(*root, "Ring"), "PickupRing");
    const auto* hover = root->transform().Find("Item")->gameObject().GetComponent<game::Hover>();
    ASSERT_NE(hover, nullptr);
    phases.insert(hover->phase);
  }
  EXPECT_EQ(phases.size(), game::PickupNames().size());
}

}  // namespace
