#include "game/prefabs/ScreenPrefabs.hpp"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "game/ui/Hud.hpp"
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

}  // namespace
