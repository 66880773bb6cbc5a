// A bot presses a control only when a player could: the button is fully
// shown, its groups take presses and nothing that takes them lies over it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Image.hpp"
#include "game/bot/Bot.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace {

using engine::GameObject;
using engine::Vec2;

// Adds nothing to the UI fixture: it only gives these tests a suite name of their own.
class BotControls : public hexcape::testing::UiTest {};

TEST_F(BotControls, FindsOnlyAButtonAPlayerCouldPress) {
  // Each change spoils one condition of a button that could otherwise be pressed, so a refusal can
  // be traced to that condition. The first case changes nothing and shows that the button is found
  // at all.
  struct Case {
    const char* what;
    std::function<void(GameObject& menu, engine::Button& play)> change;
    bool found;
  };
  const Case cases[] = {
      {"shown", [](GameObject&, engine::Button&) {}, true},
      {"group fading in", [](GameObject& m, engine::Button&) { m.GetComponent<engine::PanelGroup>()->alpha = 0.5f; }, false},
      {"group hidden", [](GameObject& m, engine::Button&) { m.GetComponent<engine::PanelGroup>()->alpha = 0; }, false},
      {"group not interactable", [](GameObject& m, engine::Button&) { m.GetComponent<engine::PanelGroup>()->interactable = false; }, false},
      {"group lets touches through", [](GameObject& m, engine::Button&) { m.GetComponent<engine::PanelGroup>()->blocksTouches = false; }, false},
      {"button disabled", [](GameObject&, engine::Button& b) { b.interactable = false; }, false},
      {"object inactive", [](GameObject&, engine::Button& b) { b.gameObject().SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int presses = 0;
    GameObject& menu = Group("Menu");
    engine::Button& play = CountingButton("Play", {.5f, .7f}, {200, 80}, presses, &menu);
    c.change(menu, play);
    // Used below only when the search succeeds.
    Vec2 centre;
    EXPECT_EQ(game::FindPressableButton(fx.scene(), "Play", {1000, 1000}, centre), c.found);
    // No button has this name, so the search must fail even while Play can be pressed.
    EXPECT_FALSE(game::FindPressableButton(fx.scene(), "Continue", {1000, 1000}, centre));
    if (c.found) {
      // A press there is the button's.
      input.Click(centre);
      // The click goes through the real input path and takes effect in this frame. The count shows
      // that the point found belongs to the button.
      fx.Frames(1);
      EXPECT_EQ(presses, 1);
    }
    // The next case builds its own menu with a button of the same name, so this one has to be gone
    // first.
    fx.scene().Destroy(menu);
    fx.Frames(1);
  }
}

TEST_F(BotControls, AButtonUnderAnotherWidgetIsNotPressable) {
  int presses = 0;
  GameObject& menu = Group("Menu");
  CountingButton("Play", {.5f, .5f}, {200, 80}, presses, &menu);
  Vec2 centre;
  // Shows that the button can be pressed before it is covered, so the refusal below is due to the
  // cover alone.
  ASSERT_TRUE(game::FindPressableButton(fx.scene(), "Play", {1000, 1000}, centre));
  // A panel that takes presses drawn over it (a later sibling).
  GameObject& cover = Widget("Dialog", {.5f, .5f}, {400, 300}, &menu);
  // The cover measures 400 by 300 around the same centre as the 200 by 80 button, so it hides the
  // button completely.
  cover.AddComponent<engine::Image>().raycastTarget = true;
  EXPECT_FALSE(game::FindPressableButton(fx.scene(), "Play", {1000, 1000}, centre));
  cover.GetComponent<engine::Image>()->raycastTarget = false;  // a picture only
  // Being drawn on top does not matter in itself: once the image takes no presses, the button
  // below is found again.
  EXPECT_TRUE(game::FindPressableButton(fx.scene(), "Play", {1000, 1000}, centre));
}

}  // namespace
