/*
 * Checks who gets a pointer press when buttons, images and the joystick share the same spot. A
 * press goes to the top-most widget that can take it, and the joystick starts only if none does,
 * so each test watches the press counts, pressTaken and the joystick together. Buttons fire as the
 * pointer goes down, and a new press needs a release in an earlier frame. The last test follows a
 * button's drawn state and the calls its listeners receive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Image.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace {

using engine::Button;
using engine::ButtonState;
using engine::OnScreenJoystick;
using engine::PanelGroup;
using engine::Vec2;
using hexcape::testing::UiTest;

class PointerRouting : public UiTest {
 protected:
  // The joystick has no rect of its own and so covers the whole screen, which makes it the
  // fallback for a press that no widget takes.
  PointerRouting() {
    engine::GameObject& stick = fx.scene().CreateObject("Joystick", &canvasObject->transform());
    joystick = &stick.AddComponent<OnScreenJoystick>();
    joystick->radius = 100;
  }
  // Only presses; the pointer stays down until the test releases it.
  void ClickAt(Vec2 p) {
    input.PointerDown(p);
    fx.Frames(1);
  }
  OnScreenJoystick* joystick = nullptr;
};

TEST_F(PointerRouting, APressFiresTheTopMostButtonUnderThePointerOnce) {
  int below = 0, above = 0;
  engine::GameObject& menu = Group("menu");
  // This button covers 400 to 600 on both axes and the next one 450 to 550, so (500, 500) hits
  // both and (420, 420) only this one.
  CountingButton("below", {.5f, .5f}, {200, 200}, below, &menu);
  CountingButton("above", {.5f, .5f}, {100, 100}, above, &menu);  // later sibling: on top

  ClickAt({500, 500});
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  EXPECT_FALSE(joystick->stickVisible());
  EXPECT_FLOAT_EQ(joystick->Horizontal(), 0);

  fx.Frames(3);  // holding the pointer does not press again
  EXPECT_EQ(above, 1);
  input.PointerUp().Wait().PointerDown({420, 420});  // outside the top button
  fx.Frames(2);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(above, 1);
}

TEST_F(PointerRouting, APressOnAHiddenOrUnresponsiveGroupsButtonFallsThroughToTheJoystick) {
  struct Case {
    const char* what;
    // Runs after the widgets exist and before the press, and makes the one change the case is
    // about.
    std::function<void(engine::GameObject& group, Button& button)> setUp;
    bool fires;
    bool reachesJoystick;
  };
  // In every case but the last, a press that does not fire reaches the joystick. A button switched
  // off by itself is the exception: it neither fires nor lets the press through. The template
  // keyword is needed because the type of g is deduced in these generic lambdas.
  const std::vector<Case> cases = {
      {"shown", [](auto&, auto&) {}, true, false},
      {"hidden group", [](auto& g, auto&) { g.template GetComponent<PanelGroup>()->alpha = 0; },
       false, true},
      {"group not interactable",
       [](auto& g, auto&) { g.template GetComponent<PanelGroup>()->interactable = false; }, false,
       true},
      {"group does not block touches",
       [](auto& g, auto&) { g.template GetComponent<PanelGroup>()->blocksTouches = false; }, false,
       true},
      {"hidden as the screens hide it",
       [](auto& g, auto&) {
         auto* p = g.template GetComponent<PanelGroup>();
         p->alpha = 0;
         p->blocksTouches = false;
         p->interactable = false;
       },
       false, true},
      {"group switched off", [](auto& g, auto&) { g.SetActive(false); }, false, true},
      {"outer group hidden",
       [](auto& g, auto&) {
         // The parent of the group is the outer group, so this hides the button from two levels
         // up.
         g.transform().parent()->gameObject().template GetComponent<PanelGroup>()->alpha = 0;
       },
       false, true},
      // A visible button that is switched off still covers what lies below.
      {"button not interactable", [](auto&, auto& b) { b.interactable = false; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int presses = 0;
    engine::GameObject& outer = Group(std::string("outer ") + c.what);
    engine::GameObject& group = Group(std::string("group ") + c.what, &outer);
    Button& button = CountingButton("button", {.5f, .5f}, {200, 200}, presses, &group);
    c.setUp(group, button);

    input.PointerDown({500, 500});
    fx.Frames(1);
    EXPECT_EQ(presses, c.fires ? 1 : 0);
    EXPECT_EQ(ui().pressTaken(), !c.reachesJoystick);
    EXPECT_EQ(joystick->stickVisible(), c.reachesJoystick);
    // The press that fell through steers.
    input.PointerMove({550, 500});
    fx.Frames(1);
    // The move is 50 pixels of a 100 pixel radius, hence 0.5. When the button took the press,
    // moving the held pointer must not start the joystick.
    EXPECT_FLOAT_EQ(joystick->Horizontal(), c.reachesJoystick ? 0.5f : 0.0f);
    input.PointerUp();
    fx.Frames(1);
    // Destroys this case's widgets, and the frame after it lets the scene settle, so the next case
    // has only its own button under the pointer.
    fx.scene().Destroy(outer);
    fx.Frames(1);
  }
}

TEST_F(PointerRouting, ARaycastImageTakesThePressFromTheJoystick) {
  // The "store" group is stretched over the whole screen, yet only the image in it, from 300 to
  // 700 on both axes, takes presses. The second press at (100, 100) is inside the group and still
  // reaches the joystick.
  engine::GameObject& panel = Widget("backdrop", {.5f, .5f}, {400, 400}, &Group("store"));
  panel.AddComponent<engine::Image>().raycastTarget = true;
  ClickAt({500, 500});
  EXPECT_TRUE(ui().pressTaken());
  EXPECT_FALSE(joystick->stickVisible());
  input.PointerUp().Wait().PointerDown({100, 100});  // off the backdrop
  fx.Frames(2);
  EXPECT_TRUE(joystick->stickVisible());
}

TEST_F(PointerRouting, ButtonsShowPressedAndDisabledStatesAndDropListenersOfGoneOwners) {
  int presses = 0;
  Button& play = CountingButton("play", {.5f, .5f}, {200, 200}, presses);
  engine::GameObject& owner = fx.scene().CreateObject("listener owner");
  std::vector<std::string> calls;
  // The listener is tied to the owner object and ends with it, while the subscription below has no
  // such owner.
  play.AddListener(owner, [&] { calls.push_back("owner"); });
  engine::Subscription sub = play.onClick.Subscribe([&] { calls.push_back("event"); });

  input.PointerDown({500, 500});
  fx.Frames(1);
  // Looks the state up in a fresh draw list, so a change to the button shows without running a
  // frame. Normal is also the answer when the button is not in the list.
  auto stateOf = [&](const Button& b) {
    for (const auto& item : ui().DrawList({1000, 1000})) {
      if (item.button == &b) return item.buttonState;
    }
    return ButtonState::Normal;
  };
  EXPECT_EQ(stateOf(play), ButtonState::Pressed);
  EXPECT_EQ(ui().pressedButton(), &play);
  input.PointerUp();
  fx.Frames(1);
  EXPECT_EQ(stateOf(play), ButtonState::Normal);
  play.interactable = false;
  EXPECT_EQ(stateOf(play), ButtonState::Disabled);
  // A disabled button refuses a press from code too: it returns false and calls nobody, which the
  // totals below confirm.
  EXPECT_FALSE(play.Press());
  play.interactable = true;

  fx.scene().Destroy(owner);
  fx.Frames(1);
  EXPECT_TRUE(play.Press());
  // The first press called the listener and then the event; the second, with the owner gone, only
  // the event.
  EXPECT_EQ(calls, (std::vector<std::string>{"owner", "event", "event"}));
  EXPECT_EQ(presses, 2);
  // What remains is the counting listener, owned by the button's own object. The onClick
  // subscription is not part of this count.
  EXPECT_EQ(play.listenerCount(), 1u);
}

}  // namespace
