/*
 * Drives the on-screen joystick by keys, gamepad stick and pointer, and checks the direction it
 * reports. Each input goes through the scripted source and needs a frame to take effect before
 * Direction is read. Directions have y up while screen positions have y down, so a drag to a
 * smaller y reads as positive. The tests cover the shaping of a deflection, the floating base that
 * a press puts down, and which input wins when several are in use.
 */
#include "engine/ui/OnScreenJoystick.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/ui/UiFixture.hpp"

namespace {

using engine::Key;
using engine::OnScreenJoystick;
using engine::Vec2;
using hexcape::testing::UiTest;

// Each component of a unit vector at 45 degrees, 1 / sqrt(2).
constexpr float kDiagonal = 0.70710678f;

class JoystickTest : public UiTest {
 protected:
  // The joystick gets no RectTransform, so a press anywhere on the screen can start it. With the
  // canvas scale at 1 the radius is 100 pixels, and the dead zone of 0.1 is the first 10 of them.
  JoystickTest() {
    engine::GameObject& o = fx.scene().CreateObject("Joystick", &canvasObject->transform());
    joystick = &o.AddComponent<OnScreenJoystick>();
    joystick->radius = 100;
    joystick->deadZone = 0.1f;
  }
  // Holds `keys` for one frame, then releases them.
  Vec2 WithKeys(const std::vector<Key>& keys) {
    for (Key k : keys) input.KeyDown(k);
    fx.Frames(1);
    // Read between the two frames, while the keys are down. The second frame lets the release take
    // effect, so that one case cannot leak into the next.
    const Vec2 out = joystick->Direction();
    for (Key k : keys) input.KeyUp(k);
    fx.Frames(1);
    return out;
  }
  // Like WithKeys, it leaves the input at rest: the stick is centred again and a frame is run
  // before returning.
  Vec2 WithStick(Vec2 stick) {
    input.Stick(stick);
    fx.Frames(1);
    const Vec2 out = joystick->Direction();
    input.Stick({0, 0});
    fx.Frames(1);
    return out;
  }
  OnScreenJoystick* joystick = nullptr;
};

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

TEST_F(JoystickTest, KeyboardDiagonalsGiveWhatAStickWould) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    Vec2 want;
  };
  // Opposite keys sum to zero, two keys for the same way count once, and a diagonal is brought to
  // length 1, so moving diagonally is no faster than moving straight.
  const std::vector<Case> cases = {
      {"W", {Key::W}, {0, 1}},
      {"S", {Key::S}, {0, -1}},
      {"right arrow", {Key::Right}, {1, 0}},
      {"W+D", {Key::W, Key::D}, {kDiagonal, kDiagonal}},
      {"A+S", {Key::A, Key::S}, {-kDiagonal, -kDiagonal}},
      {"up+left arrows", {Key::Up, Key::Left}, {-kDiagonal, kDiagonal}},
      {"W and up arrow together", {Key::W, Key::Up}, {0, 1}},
      {"opposite keys cancel", {Key::A, Key::D}, {0, 0}},
  };
  for (const Case& c : cases) ExpectNear(WithKeys(c.keys), c.want, c.what);
  // A stick held at 45 degrees reads the same as W+D.
  ExpectNear(WithStick({kDiagonal, kDiagonal}), WithKeys({Key::W, Key::D}), "stick at 45 degrees");
}

TEST_F(JoystickTest, SnappingActsPerAxis) {
  struct Case {
    bool snapX, snapY;
    Vec2 deflection;
    Vec2 want;
  };
  const Vec2 shallow(0.9f, 0.3f);  // 18 degrees above the horizontal
  const Vec2 steep(0.3f, -0.9f);   // 18 degrees off straight down
  const Vec2 diagonal(0.5f, 0.5f);
  // A snapped axis becomes -1, 0 or 1 according to the angle, not its own size: 0.3 at 18 degrees
  // from the other axis goes to 0, while 0.5 at 45 degrees goes to 1. An axis without snapping
  // keeps its value. The dead zone is tested on the length, about 0.07 for (0.05, 0.05), before
  // any snapping could raise it to 1.
  const std::vector<Case> cases = {
      {false, false, shallow, shallow},     {true, false, shallow, {1, 0.3f}},
      {false, true, shallow, {0.9f, 0}},    {true, true, shallow, {1, 0}},
      {true, false, steep, {0, -0.9f}},     {false, true, steep, {0.3f, -1}},
      {true, true, diagonal, {1, 1}},       {true, true, -diagonal, {-1, -1}},
      {true, true, {0.05f, 0.05f}, {0, 0}},  // inside the dead zone
      {false, false, {2, 0}, {1, 0}},        // past the rim
  };
  for (const Case& c : cases) {
    joystick->snapX = c.snapX;
    joystick->snapY = c.snapY;
    const Vec2 got = joystick->Shape(c.deflection);
    EXPECT_NEAR(got.x, c.want.x, 1e-5f)
        << c.snapX << c.snapY << " " << c.deflection.x << "," << c.deflection.y;
    EXPECT_NEAR(got.y, c.want.y, 1e-5f)
        << c.snapX << c.snapY << " " << c.deflection.x << "," << c.deflection.y;
  }
  // The same snapping applies to every input.
  joystick->snapX = true;
  // The last case left snapY false, so only x snaps here and y keeps its 0.3.
  ExpectNear(WithStick(shallow), {1, 0.3f}, "stick, snapped horizontally");
}

TEST_F(JoystickTest, TheFloatingStickAppearsWhereThePressStartsAndFollowsTheDrag) {
  EXPECT_FALSE(joystick->stickVisible());
  input.PointerDown({300, 600});
  fx.Frames(1);
  EXPECT_TRUE(joystick->stickVisible());
  // The base is put where the press landed, so a press without a drag has no deflection.
  EXPECT_EQ(joystick->baseCenter(), Vec2(300, 600));
  ExpectNear(joystick->Direction(), {0, 0}, "press only");

  // 50 of 100 pixels reads as exactly 0.5; values beyond the dead zone are not rescaled to start
  // from its edge.
  input.PointerMove({350, 600});
  fx.Frames(1);
  ExpectNear(joystick->Direction(), {0.5f, 0}, "half right");
  input.PointerMove({300, 520});  // up the screen is up
  fx.Frames(1);
  ExpectNear(joystick->Direction(), {0, 0.8f}, "up");
  // 5 pixels are 0.05 of the radius, below the 0.1 dead zone, so the result is zero and not a
  // small drift.
  input.PointerMove({305, 600});  // within the dead zone
  fx.Frames(1);
  ExpectNear(joystick->Direction(), {0, 0}, "dead zone");

  input.PointerMove({300, 900});  // 300 px down: the base follows to 100 px behind the pointer
  fx.Frames(1);
  ExpectNear(joystick->Direction(), {0, -1}, "past the rim");
  EXPECT_EQ(joystick->baseCenter(), Vec2(300, 800));
  EXPECT_EQ(joystick->handleCenter(), Vec2(300, 900));
  // Measured from the moved base at y = 800 this is 50 pixels down, or -0.5. From the first base
  // at 600 it would still be at the full -1.
  input.PointerMove({300, 850});
  fx.Frames(1);
  ExpectNear(joystick->Direction(), {0, -0.5f}, "back towards the moved base");

  input.PointerUp();
  fx.Frames(1);
  EXPECT_FALSE(joystick->stickVisible());
  ExpectNear(joystick->Direction(), {0, 0}, "released");
  EXPECT_EQ(joystick->activeSource(), OnScreenJoystick::Source::None);
}

TEST_F(JoystickTest, TheRadiusScalesWithTheCanvas) {
  input.Screen({500, 500});  // half the reference resolution
  input.PointerDown({100, 100}).Wait().PointerMove({125, 100});
  // The press and the move are scripted for separate frames, so both have to run. The scale of 0.5
  // turns the radius of 100 into 50 pixels, and the drag of 25 into half a deflection.
  fx.Frames(2);
  EXPECT_FLOAT_EQ(joystick->radiusPixels(), 50);
  EXPECT_NEAR(joystick->Horizontal(), 0.5f, 1e-5f);
}

TEST_F(JoystickTest, ThePressMustStartInsideTheJoysticksOwnRect) {
  joystick->gameObject().AddComponent<engine::RectTransform>().Place({0.5f, 1},
                                                                     {1000, 500});  // bottom half
  input.PointerDown({500, 200});
  fx.Frames(1);
  EXPECT_FALSE(joystick->stickVisible());
  // The release and the new press need a frame each. The point now lies in the bottom half, which
  // runs from y = 500 to 1000.
  input.PointerUp().Wait().PointerDown({500, 800});
  fx.Frames(2);
  EXPECT_TRUE(joystick->stickVisible());
}

TEST_F(JoystickTest, WhicheverInputWasUsedLastDrives) {
  using Source = OnScreenJoystick::Source;
  // D stays down until the end of the test, so that each later input has a held key to override.
  input.KeyDown(Key::D);
  fx.Frames(1);
  EXPECT_EQ(joystick->activeSource(), Source::Keyboard);
  ExpectNear(joystick->Direction(), {1, 0}, "keyboard");

  // The drag goes 50 pixels left, against the held key, so the sign shows which of the two is in
  // charge.
  input.PointerDown({500, 500}).Wait().PointerMove({450, 500});
  fx.Frames(2);
  EXPECT_EQ(joystick->activeSource(), Source::Pointer);
  ExpectNear(joystick->Direction(), {-0.5f, 0}, "drag overrides the held key");

  input.Stick({0, 0.05f});  // a resting stick's drift is not use
  fx.Frames(1);
  EXPECT_EQ(joystick->activeSource(), Source::Pointer);
  input.Stick({0, 0.6f});
  fx.Frames(1);
  EXPECT_EQ(joystick->activeSource(), Source::Gamepad);
  ExpectNear(joystick->Direction(), {0, 0.6f}, "gamepad");

  // Letting go of both hands control back to the key without a new key press.
  input.Stick({0, 0}).PointerUp();
  fx.Frames(1);
  EXPECT_EQ(joystick->activeSource(), Source::Keyboard);  // still held
  ExpectNear(joystick->Direction(), {1, 0}, "back to the held key");
  input.KeyUp(Key::D);
  fx.Frames(1);
  ExpectNear(joystick->Direction(), {0, 0}, "nothing");
}

}  // namespace
