// The window's input source on synthetic SDL events, and a virtual game
// controller plugged in while running.
#include "engine/render/SdlInput.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/Window.hpp"
#include "tests/render/OffscreenWindow.hpp"

namespace {

using engine::Key;
using engine::Vec2;

// Turns SDL events into InputFrame state and checks the result, mostly by handing made-up events
// straight to Apply. The hot-plug test instead attaches a virtual joystick and goes through the
// window's event pump and Poll. Each test opens its own window before the SdlInput that refers to
// it. A frame carries its state from one call to the next, so BeginFrame has to separate the
// presses of one step from those of the next.
std::unique_ptr<engine::Window> OpenWindow() { return hexcape::testing::OpenOffscreenWindow(200, 100); }

// The zeroed event has repeat 0, so it stands for a fresh press unless the caller changes that.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  return e;
}

TEST(SdlInput, KeysGoByWhereTheyAreNotByWhatTheyPrint) {
  auto w = OpenWindow();
  ASSERT_TRUE(w);
  engine::SdlInput input(*w);
  engine::InputFrame f;
  // An AZERTY keyboard: the key where W sits prints Z.
  input.Apply(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_z), f);
  EXPECT_TRUE(f.keysHeld[std::size_t(Key::W)]);
  EXPECT_FALSE(f.keysHeld[std::size_t(Key::Z)]);
  SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_z);
  repeat.key.repeat = 1;
  // Drops the first press from keysDown; otherwise the check below would see that one, whatever
  // the repeat did.
  f.BeginFrame();
  input.Apply(repeat, f);
  EXPECT_FALSE(f.keysDown[std::size_t(Key::W)]) << "auto-repeat is not a new press";
  input.Apply(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W, SDLK_z), f);
  EXPECT_FALSE(f.keysHeld[std::size_t(Key::W)]);
}

TEST(SdlInput, TheMouseAndTheFirstFingerAreThePointer) {
  auto w = OpenWindow();
  ASSERT_TRUE(w);
  engine::SdlInput input(*w);
  engine::InputFrame f;
  // SDL gives finger positions as fractions of the window, so the frame's size is needed to scale
  // them: 0.5 of 200 x 100 is (100, 50).
  f.screenSize = Vec2(200, 100);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 20;
  e.button.y = 30;
  input.Apply(e, f);
  EXPECT_TRUE(f.pointerHeld && f.pointerDown);
  EXPECT_EQ(f.pointerPosition, Vec2(20, 30));
  e.type = SDL_MOUSEBUTTONUP;
  input.Apply(e, f);
  EXPECT_FALSE(f.pointerHeld);

  SDL_Event t{};
  t.type = SDL_FINGERDOWN;
  t.tfinger.fingerId = 4;
  t.tfinger.x = 0.5f;
  t.tfinger.y = 0.5f;
  input.Apply(t, f);
  EXPECT_TRUE(f.pointerHeld);
  EXPECT_EQ(f.pointerPosition, Vec2(100, 50));
  // Same touch with another id, at x = 0.9 * 200 = 180. The pointer must stay with finger 4, which
  // went down first.
  SDL_Event second = t;
  second.tfinger.fingerId = 5;
  second.tfinger.x = 0.9f;
  input.Apply(second, f);
  EXPECT_EQ(f.pointerPosition, Vec2(100, 50)) << "a second finger is not the pointer";
  t.type = SDL_FINGERUP;
  input.Apply(t, f);
  EXPECT_FALSE(f.pointerHeld);
}

TEST(SdlInput, LosingFocusLetsGoOfHeldKeysAndThePointer) {
  auto w = OpenWindow();
  ASSERT_TRUE(w);
  engine::SdlInput input(*w);
  engine::InputFrame f;
  input.Apply(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D, SDLK_d), f);
  // Pressed on the frame itself, not by an SDL event, so the release cannot depend on SdlInput
  // having seen the press.
  f.PressPointer(Vec2(5, 5));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.Apply(e, f);
  EXPECT_FALSE(f.keysHeld.any());
  EXPECT_FALSE(f.pointerHeld);
}

TEST(SdlInput, AControllerPluggedInWhileRunningSteers) {
  auto w = OpenWindow();
  ASSERT_TRUE(w);
  engine::SdlInput input(*w);
  engine::InputFrame f;
  // Sets the starting point: a real controller already attached would stop the test at the next
  // assertion.
  input.Poll(f);
  ASSERT_FALSE(f.gamepadConnected);
  // Room for each standard axis and button, and no hats. The result is a device index, negative on
  // failure.
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  // Each change to the device is followed by this order: pump the events, begin a frame, then
  // poll.
  w->PumpEvents();
  f.BeginFrame();
  input.Poll(f);
  EXPECT_TRUE(f.gamepadConnected);
  EXPECT_EQ(input.controllerCount(), 1);

  // SDL finds a joystick by instance id only once it is open, so this depends on the Poll above
  // having opened the controller.
  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_TRUE(j);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // SDL's vertical axis grows towards the player, so full negative has to come out as +1 in the
  // frame.
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away
  // Values set on a virtual joystick take effect at the next joystick update.
  SDL_JoystickUpdate();
  w->PumpEvents();
  f.BeginFrame();
  input.Poll(f);
  EXPECT_NEAR(f.leftStick.x, 1, 1e-3);
  EXPECT_NEAR(f.leftStick.y, 1, 1e-3) << "away from the player is up";

  SDL_JoystickDetachVirtual(device);
  w->PumpEvents();
  f.BeginFrame();
  input.Poll(f);
  EXPECT_FALSE(f.gamepadConnected);
  // A stick left at its last value would go on steering after the controller is gone.
  EXPECT_EQ(f.leftStick, Vec2(0, 0));
}

TEST(SdlInput, TheControllersBackButtonIsTheBackKeyThatEscapeAnswersFor) {
  auto w = OpenWindow();
  ASSERT_TRUE(w);
  engine::SdlInput input(*w);
  engine::InputFrame f;
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_BACK;
  input.Apply(e, f);
  EXPECT_TRUE(f.keysDown[std::size_t(Key::Back)]);
  EXPECT_FALSE(f.keysDown[std::size_t(Key::Escape)]);
  e.type = SDL_CONTROLLERBUTTONUP;
  input.Apply(e, f);
  EXPECT_FALSE(f.keysHeld[std::size_t(Key::Back)]);

  // Through Input, the game's Escape check sees the button.
  engine::ScriptedInput script;
  // Runs inside Input::BeginFrame below, which is when the button reaches the frame.
  script.Do([&](engine::InputFrame& frame) {
    SDL_Event down{};
    down.type = SDL_CONTROLLERBUTTONDOWN;
    down.cbutton.button = SDL_CONTROLLER_BUTTON_BACK;
    input.Apply(down, frame);
  });
  engine::Input::SetSource(&script);
  engine::Input::BeginFrame();
  EXPECT_TRUE(engine::Input::GetKeyDown(Key::Escape));
  // Input's source is global while the script is local to this test, so it must be let go before
  // the test returns.
  engine::Input::Reset();
  engine::Input::SetSource(nullptr);
}

TEST(SdlInput, TheControllersDPadAndAAreTheArrowsAndSpace) {
  auto w = OpenWindow();
  ASSERT_TRUE(w);
  engine::SdlInput input(*w);
  const std::pair<int, Key> cases[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
                                       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
                                       {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
                                       {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
                                       {SDL_CONTROLLER_BUTTON_A, Key::Space}};
  for (const auto& [button, key] : cases) {
    // A new frame for each button, so a key left from the case before cannot pass for this one.
    engine::InputFrame f;
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = std::uint8_t(button);
    input.Apply(e, f);
    EXPECT_TRUE(f.keysDown[std::size_t(key)]) << button;
    e.type = SDL_CONTROLLERBUTTONUP;
    input.Apply(e, f);
    EXPECT_FALSE(f.keysHeld[std::size_t(key)]) << button;
  }
}

}  // namespace
