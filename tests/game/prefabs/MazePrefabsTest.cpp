#include "game/prefabs/MazePrefabs.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "game/data/MazeData.hpp"
#include "tests/support/MazeFixture.hpp"

namespace {

using hexcape::testing::MazeScene;

TEST(MazePrefabs, TheDoorAnimatorMustHoldTheDoorsParameters) {
  for (auto [asset, trigger] :
       {std::pair{"anim/Door.json", "Knock"}, std::pair{"anim/Missing.json", "Open"}}) {
    game::MazeContent content = game::DefaultMazeContent();
    content.settings.doorAnimator = asset;
    content.settings.doorAnimationTrigger = trigger;
    engine::Log::Capture log;
    try {
      game::RegisterMazePrefabs(content);
      ADD_FAILURE() << "accepted " << asset << " with " << trigger;
    } catch (const game::DataError& e) {
      EXPECT_NE(std::string(e.what()).find("'door.animator'"), std::string::npos) << e.what();
    }
  }
}

TEST(MazePrefabs, AWallTemplateUsedOutsideASideIsOneErrorAndAnEmptyObject) {
  for (const char* name : {"MazePlainWall", "MazeDoorWall"}) {
    SCOPED_TRACE(name);
    MazeScene m;
    engine::Log::Capture log;
    engine::GameObject& wall = m.scene().Instantiate(*engine::PrefabCatalogue::Find(name));
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.Contains("outside a maze side"));
    EXPECT_TRUE(wall.components().empty());
    EXPECT_EQ(wall.transform().childCount(), 0);
  }
}

}  // namespace
