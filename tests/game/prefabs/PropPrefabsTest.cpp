/*
 * Makes an instance of each prop template in one scene and checks the model on its root and its
 * filled material slots.
 */
#include "game/prefabs/PropPrefabs.hpp"

#include <gtest/gtest.h>

#include "game/models/MazeModels.hpp"
#include "tests/support/PrefabChecks.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using hexcape::testing::CleanInstance;
using hexcape::testing::ModelAt;
using hexcape::testing::SceneFixture;

TEST(PropPrefabs, EachPropDrawsItsModelInEverySlot) {
  SceneFixture f;
  game::RegisterPropPrefabs();
  game::RegisterMazeWater(40, 40, 10, 10);  // the maze viewer's, for "Water"
  // The first row names the tuple type, so the braced rows after it convert to it. "Water" is the
  // row whose model, "WaterPlane", has another name.
  for (auto [name, model, slots] : {std::tuple{"Money", "Money", 2},
                                    {"Crate", "Crate", 2},
                                    {"Barrel", "Barrel", 2},
                                    {"Plant", "Plant", 2},
                                    {"ExitArrow", "ExitArrow", 1},
                                    {"Water", "WaterPlane", 1},
                                    {"GalleryFloor", "GalleryFloor", 1}}) {
    SCOPED_TRACE(name);
    engine::GameObject* root = CleanInstance(f.scene(), name);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ModelAt(*root, ""), model);
    const auto& materials = root->GetComponent<engine::MeshRenderer>()->materials();
    // The count comes before the loop, which would pass without a check on an empty list.
    ASSERT_EQ(int(materials.size()), slots);
    for (const auto& m : materials) EXPECT_NE(m, nullptr);
  }
}

}  // namespace
