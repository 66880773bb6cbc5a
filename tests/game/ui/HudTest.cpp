/*
 * Checks the texts and the bar fill that the HUD puts into its widgets for a level, an amount of
 * money and a rescued count.
 */
#include "game/ui/Hud.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using hexcape::testing::SceneFixture;

TEST(Hud, ShowsTheLevelTheRescuedShareAndTheMoney) {
  SceneFixture f;
  engine::GameObject& go = f.scene().CreateObject("HUD");
  auto& hud = go.AddComponent<game::Hud>();
  hud.levelLabel = go.AddComponent<engine::Label>();
  hud.rescuedLabel =
      f.scene().CreateObject("Rescued", &go.transform()).AddComponent<engine::Label>();
  hud.moneyLabel = f.scene().CreateObject("Money", &go.transform()).AddComponent<engine::Label>();
  hud.rescuedBar = go.AddComponent<engine::Image>();
  // No frame runs between a call and its check, so the widgets must be written within the call.
  hud.ShowLevel(3);
  hud.ShowMoney(250);
  EXPECT_EQ(hud.levelLabel->text, "LEVEL 3");
  EXPECT_EQ(hud.moneyLabel->text, "250");
  struct Case {
    int rescued, total;
    const char* text;
    float fill;
  };
  // A total of zero has to give an empty bar; a plain 0 / 0 in floats would be NaN, which matches
  // no expected fill.
  for (const Case& c : {Case{1, 4, "1 / 4", 0.25f}, {4, 4, "4 / 4", 1.0f}, {0, 0, "0 / 0", 0.0f}}) {
    hud.ShowRescued(c.rescued, c.total);
    EXPECT_EQ(hud.rescuedLabel->text, c.text);
    EXPECT_FLOAT_EQ(hud.rescuedBar->fillAmount(), c.fill) << c.text;
  }
}

}  // namespace
