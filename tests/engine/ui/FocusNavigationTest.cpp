// Keyboard and gamepad focus: moving the ring spatially, pressing, what can
// take the focus, shortcuts while nothing can, sliders and toggles; and the
// canvas turning with a portrait screen.
#include <gtest/gtest.h>

#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace {

using engine::Button;
using engine::Key;
using engine::Vec2;
using hexcape::testing::UiTest;

// Adds two helpers to the shared UI fixture. Each test builds its own widgets, sends keys, pointer
// or stick input frame by frame, and reads back the focus, press counts and values.
class Focus : public UiTest {
 protected:
  // The tap is only scripted by the first call; it reaches the UI when the frame runs. One Tap
  // therefore costs exactly one frame, and two in a row are two separate key presses.
  void Tap(Key key) {
    input.Tap(key);
    fx.Frames(1);
  }
  // Reads the ring from the draw list rather than from the UI system's focus, so it tells what
  // would be drawn. A button with no item in the list also gives false.
  bool Ringed(const Button& b) {
    for (const engine::UiDrawItem& item : ui().DrawList({1000, 1000}))
      if (item.button == &b) return item.focused;
    return false;
  }
};

// A menu of three buttons in a column with one to the right of the middle one.
TEST_F(Focus, AControlIsReachedAndPressedByTheKeyboardAlone) {
  int top = 0, middle = 0, bottom = 0, side = 0;
  Button& a = CountingButton("top", {.5f, .2f}, {200, 80}, top);
  Button& b = CountingButton("middle", {.5f, .5f}, {200, 80}, middle);
  Button& c = CountingButton("bottom", {.5f, .8f}, {200, 80}, bottom);
  Button& d = CountingButton("side", {.85f, .45f}, {120, 80}, side);
  // Makes the ring start on the middle button instead of the first one created, which the first
  // key below relies on.
  b.preferredFocus = true;
  fx.Frames(1);
  EXPECT_FALSE(ui().focusVisible()) << "no ring before a key";

  Tap(Key::Down);  // the first key shows the ring where it is
  EXPECT_EQ(ui().focused(), &b);
  EXPECT_TRUE(Ringed(b));
  Tap(Key::Down);
  EXPECT_EQ(ui().focused(), &c);
  Tap(Key::S);
  EXPECT_EQ(ui().focused(), &c) << "nothing further down: the ring stays";
  // Two steps from the bottom, through the middle, to the top.
  Tap(Key::Up);
  Tap(Key::Up);
  EXPECT_EQ(ui().focused(), &a);
  Tap(Key::Down);
  Tap(Key::Right);  // nearest to the right of the middle, though a little higher
  EXPECT_EQ(ui().focused(), &d);
  // Enter presses the side button, Left goes back to the middle one, and Space presses that. Both
  // keys thus press the focused button, and moving the ring presses nothing, so top and bottom
  // stay at 0.
  Tap(Key::Enter);
  Tap(Key::Left);
  Tap(Key::Space);
  EXPECT_EQ(side, 1);
  EXPECT_EQ(middle, 1);
  EXPECT_EQ(top + bottom, 0);

  // The point (10, 10) is left of all four buttons, so the ring goes because the pointer was used
  // and not because a button was pressed. Wait puts the release in the next frame, hence two
  // frames.
  input.PointerDown({10, 10}).Wait().PointerUp();
  fx.Frames(2);
  EXPECT_FALSE(ui().focusVisible()) << "the pointer hides the ring";
  EXPECT_FALSE(Ringed(b));
}

TEST_F(Focus, OnlyButtonsAPressCouldReachTakeTheFocus) {
  int shown = 0, hidden = 0, covered = 0, off = 0, plain = 0;
  // The group's zero opacity is what rules out the button inside it; the button itself keeps its
  // defaults.
  engine::GameObject& gone = Group("gone");
  gone.GetComponent<engine::PanelGroup>()->alpha = 0;
  CountingButton("hidden", {.5f, .1f}, {100, 80}, hidden, &gone);
  CountingButton("off", {.5f, .3f}, {100, 80}, off).interactable = false;
  CountingButton("plain", {.5f, .5f}, {100, 80}, plain).navigable = false;
  // This one is interactable and navigable. Only the panel created after it, and so drawn over it,
  // keeps the focus away.
  CountingButton("covered", {.5f, .75f}, {100, 80}, covered);
  // A panel's backdrop over the lower half, with its own button on it.
  engine::GameObject& panel = Widget("panel", {.5f, .85f}, {1000, 300});
  // As a raycast target the backdrop takes presses, so a button beneath it could not be reached by
  // the pointer, and the keyboard must not reach it either.
  panel.AddComponent<engine::Image>().raycastTarget = true;
  Button& top = CountingButton("shown", {.5f, .5f}, {100, 80}, shown, &panel);
  fx.Frames(1);
  // The first Up shows the ring, and the next two try to leave for the buttons anchored higher up
  // at 0.1, 0.3 and 0.5 of the screen. None of them qualifies, so Enter still lands on the panel's
  // button.
  for (Key k : {Key::Up, Key::Up, Key::Up, Key::Enter}) Tap(k);
  EXPECT_EQ(ui().focused(), &top);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden + covered + off + plain, 0);
}

TEST_F(Focus, WithNoNavigableButtonShownTheShortcutPressesAndTheArrowsAreLeftAlone) {
  int pauses = 0, resumes = 0;
  Button& pause = CountingButton("pause", {.9f, .1f}, {80, 80}, pauses);
  // With its only button out of navigation the screen has nothing to focus, which is the state in
  // which shortcuts work.
  pause.navigable = false;
  pause.shortcuts = {Key::P, Key::Enter};
  fx.Frames(1);
  // Neither key is among the button's shortcuts, so the arrow shows no ring and Space presses
  // nothing.
  Tap(Key::Up);
  Tap(Key::Space);
  EXPECT_FALSE(ui().focusVisible());
  EXPECT_EQ(pauses, 0);
  Tap(Key::P);
  Tap(Key::Enter);
  EXPECT_EQ(pauses, 2);

  // A panel with a navigable button: the keys go to it.
  CountingButton("resume", {.5f, .5f}, {200, 80}, resumes);
  fx.Frames(1);
  // One navigable button on screen is enough to silence the shortcuts of the others, so P no
  // longer pauses.
  Tap(Key::P);
  EXPECT_EQ(pauses, 2);
  // Enter is both the press key and one of pause's shortcuts. It must act once, on resume, and
  // leave the pause count at 2.
  Tap(Key::Enter);
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(pauses, 2);
}

TEST_F(Focus, LeftAndRightStepAFocusedSliderAndTheStickMovesOncePerTilt) {
  int below = 0;
  engine::GameObject& o = Widget("slider", {.5f, .3f}, {400, 60});
  // The button is what takes the focus; the slider on the same object then receives left and
  // right.
  o.AddComponent<Button>().preferredFocus = true;
  auto& slider = o.AddComponent<engine::Slider>();
  // The false sets the value without notifying listeners.
  slider.SetValue(50, false);
  float changed = -1;
  auto sub = slider.onValueChanged.Subscribe([&](float v) { changed = v; });
  Button& next = CountingButton("below", {.5f, .7f}, {200, 80}, below);
  fx.Frames(1);
  // The first key only shows the ring and leaves the value at 50. The next Right and D each add
  // 10, giving 60 and then 70.
  Tap(Key::Right);  // shows the ring
  Tap(Key::Right);
  Tap(Key::D);
  EXPECT_EQ(slider.value(), 70);
  EXPECT_EQ(changed, 70);
  // Seven steps bring 70 down to 0, and the eighth has to leave it there.
  for (int i = 0; i < 8; ++i) Tap(Key::Left);
  EXPECT_EQ(slider.value(), 0) << "clamped at the end";

  input.Do([](engine::InputFrame& f) { f.gamepadConnected = true; }).Stick({0, -1});
  fx.Frames(4);  // held down: one move
  EXPECT_EQ(ui().focused(), &next);
  // The stick has to come back to the centre before another tilt counts as a new move. Positive y
  // is up, so 0.9 then returns the ring to the slider.
  input.Stick({0, 0});
  fx.Frames(1);
  input.Stick({0, 0.9f});
  fx.Frames(1);
  EXPECT_EQ(ui().focused(), o.GetComponent<Button>());
  EXPECT_EQ(below, 0);
}

TEST_F(Focus, ADragAlongASliderSetsItAndAToggleFlipsOnEachPress) {
  engine::GameObject& o = Widget("slider", {.5f, .3f}, {400, 60});  // x 300 to 700
  o.AddComponent<Button>();
  auto& slider = o.AddComponent<engine::Slider>();
  // The waits spread the drag over three frames, one position each. On the track from 300 to 700,
  // x = 400 gives (400 - 300) / 400 = 25%, 650 gives 87.5%, and 900 lies past the end and is held
  // at 100%.
  input.PointerDown({400, 300}).Wait().PointerMove({650, 300}).Wait().PointerMove({900, 300});
  fx.Frames(1);
  EXPECT_EQ(slider.value(), 25);
  fx.Frames(1);
  EXPECT_EQ(slider.value(), 88) << "87.5, rounded";
  fx.Frames(1);
  EXPECT_EQ(slider.value(), 100);
  input.PointerUp();
  fx.Frames(1);

  engine::GameObject& t = Widget("toggle", {.5f, .7f}, {120, 60});
  t.AddComponent<Button>();
  auto& toggle = t.AddComponent<engine::Toggle>();
  int flips = 0;
  auto sub = toggle.onValueChanged.Subscribe([&](bool) { ++flips; });
  input.Click({500, 700});
  fx.Frames(1);
  EXPECT_TRUE(toggle.isOn());
  // Pressing from code takes the same path as the click, so it flips the toggle back and counts as
  // the second flip.
  t.GetComponent<Button>()->Press();
  EXPECT_FALSE(toggle.isOn());
  toggle.SetIsOn(true, false);
  EXPECT_EQ(flips, 2) << "a change from code can stay quiet";
}

TEST_F(Focus, APortraitScreenTurnsTheReferenceAndUsesPortraitPlacements) {
  canvas->referenceResolution = {1920, 1080};
  canvas->followOrientation = true;
  engine::GameObject& w = Widget("w", {0, 0}, {200, 100});
  w.GetComponent<engine::RectTransform>()->PlacePortrait({1, 1}, {300, 100});
  // Lays the canvas out for any screen size without touching the scripted screen. If the widget is
  // not drawn, the empty rect makes the size checks fail.
  auto rectOn = [&](Vec2 screen) {
    for (const engine::UiDrawItem& item : ui().DrawList(screen))
      if (item.object == &w) return item.rect;
    return engine::UiRect{};
  };
  // Without something to draw the widget would have no item in the list for rectOn to find.
  w.AddComponent<engine::Image>();
  struct Case {
    Vec2 screen;
    engine::UiRect rect;
  };
  // The scale is the smaller of the width and height ratios. For 2560 x 1080 these are 1.33 and 1,
  // so the widget keeps its 200 x 100. For 720 x 1280 the reference turns to 1080 x 1920 and the
  // scale is 2/3: the portrait size 300 x 100 becomes 200 x 66.7, set against the bottom-right
  // corner.
  for (const Case& c : {Case{{1280, 720}, {{0, 0}, {200.0f / 1.5f, 100.0f / 1.5f}}},
                        {{3840, 2160}, {{0, 0}, {400, 200}}},
                        {{2560, 1080}, {{0, 0}, {200, 100}}},  // wider: matches the height
                        {{720, 1280}, {{720 - 200, 1280 - 200.0f / 3}, {200, 200.0f / 3}}}}) {
    const engine::UiRect r = rectOn(c.screen);
    SCOPED_TRACE(c.screen.x);
    EXPECT_NEAR(r.min.x, c.rect.min.x, 0.01f);
    EXPECT_NEAR(r.min.y, c.rect.min.y, 0.01f);
    EXPECT_NEAR(r.size.x, c.rect.size.x, 0.01f);
    EXPECT_NEAR(r.size.y, c.rect.size.y, 0.01f);
  }
}

}  // namespace
