/*
 * Makes instances of the HUD, the UiManager and three controller templates and checks how they are
 * wired. Each test registers the screen prefabs in a fresh scene before it asks for an instance by
 * name. References held by a root component are then compared with objects found by path or tested
 * for being set, so a renamed child or a forgotten connection fails here.
 */
#include "game/prefabs/ScreenPrefabs.hpp"

#include <gtest/gtest.h>

#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "game/data/Art.hpp"
#include "game/ui/Hud.hpp"
#include "game/ui/Tutorial.hpp"
#include "game/ui/UiManager.hpp"
#include "tests/support/PrefabChecks.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using hexcape::testing::CleanInstance;
using hexcape::testing::SceneFixture;

TEST(ScreenPrefabs, TheHudHandsItsWidgetsToTheHudAndHoldsTheJoystick) {
  SceneFixture f;
  game::RegisterScreenPrefabs();
  engine::GameObject* root = CleanInstance(f.scene(), "HUD");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->GetComponent<engine::Canvas>(), nullptr);
  const auto* hud = root->GetComponent<game::Hud>();
  ASSERT_NE(hud, nullptr);
  // Compares addresses, not just non-null: a HUD whose level and rescued labels were swapped would
  // have both fields set and still fail. The paths are relative to the root, so these child names
  // are part of what the test fixes.
  EXPECT_EQ(hud->levelLabel.get(),
            root->transform().Find("Level")->gameObject().GetComponent<engine::Label>());
  EXPECT_EQ(hud->rescuedLabel.get(),
            root->transform().Find("Rescued")->gameObject().GetComponent<engine::Label>());
  EXPECT_EQ(hud->rescuedBar.get(),
            root->transform().Find("Rescued/Bar")->gameObject().GetComponent<engine::Image>());
  EXPECT_EQ(hud->moneyLabel.get(),
            root->transform().Find("Money/Amount")->gameObject().GetComponent<engine::Label>());
  EXPECT_NE(root->GetComponentInChildren<engine::OnScreenJoystick>(), nullptr);
}

TEST(ScreenPrefabs, TheScreensConnectEveryFieldAndNameTheirButtons) {
  SceneFixture f;
  game::RegisterScreenPrefabs();
  engine::GameObject* root = CleanInstance(f.scene(), "UiManager");
  ASSERT_NE(root, nullptr);
  const auto* ui = root->GetComponent<game::UiManager>();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->currentJoystick);
  // Gathers the references as booleans so that one loop can check them. A failure doesn't say
  // which field was unset, and a new field is covered once it is added to this list.
  for (bool connected : {bool(ui->_mainMenu),
                         bool(ui->_inGame),
                         bool(ui->_results),
                         bool(ui->_tutorial),
                         bool(ui->_ratingStarsHolder),
                         ui->_ratingStarPrefab != nullptr,
                         bool(ui->_costumeOutline),
                         bool(ui->_costumeUnlockedIcon),
                         bool(ui->_costumeProgressBar),
                         bool(ui->_levelDisplay),
                         bool(ui->_moneyAmount),
                         bool(ui->_npcAmount),
                         bool(ui->_levelRewardAmount),
                         bool(ui->_ratingTitle),
                         bool(ui->_costumeName),
                         bool(ui->_costumeProgress),
                         bool(ui->_levelFailPanel),
                         bool(ui->_levelCompletePanel),
                         bool(ui->_ratingsPanel),
                         bool(ui->_costumePanel),
                         bool(ui->_costumeProgressPanel),
                         bool(ui->_costumeUnlockedPanel),
                         bool(ui->_levelResultsCutoutClose),
                         bool(ui->_hostagesRescuedPanel),
                         bool(ui->_getToTgeExitPanel)})
    EXPECT_TRUE(connected);
  EXPECT_EQ(ui->_ratingText.size(), 4u);
  // Both icon lists are sized by the skins in Art, so adding a skin needs one more entry in each.
  EXPECT_EQ(ui->_costumeIcons.size(), game::Art::Get().skins().size());
  EXPECT_EQ(ui->_hiddenCostumeIcons.size(), game::Art::Get().skins().size());
  EXPECT_NE(ui->_tutorial->GetComponent<game::Tutorial>(), nullptr);
  // One button from each of three screens, found by its path under the root; the path is printed
  // on failure because the loop shares its assertions.
  for (const char* path : {"MainMenu/Play", "InGame/Pause", "Results/Continue"}) {
    engine::Transform* t = root->transform().Find(path);
    ASSERT_NE(t, nullptr) << path;
    const auto* button = t->gameObject().GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    // Exactly one listener: with none a press would reach nobody, and with two the press would be
    // handled twice.
    EXPECT_EQ(button->listenerCount(), 1u) << path;
  }
}

TEST(ScreenPrefabs, TheControllersCarryTheirComponents) {
  SceneFixture f;
  game::RegisterScreenPrefabs();
  // The three instances are made in the same scene, one after the other, so they stand side by
  // side by the last check.
  for (const char* name : {"AdsManager", "EventTracker", "SocialAnalytics"}) {
    engine::GameObject* o = CleanInstance(f.scene(), name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_FALSE(o->components().empty()) << name;
  }
}

}  // namespace
