/*
 * Turns SDL events and controller state into the engine's per-frame input. The listener added in
 * the constructor only queues events; Poll later drains that queue through Apply in arrival order,
 * then reads the sticks directly from the open controllers. Apply also opens and closes
 * controllers, so a device added since the last poll already counts in this poll's stick and
 * connected flag. Mouse and touch share the frame's single pointer, and touchFinger_ holds the one
 * finger that drives it.
 */
#include "engine/render/SdlInput.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/render/Window.hpp"

namespace engine {

namespace {

// The three ranges rely on both enums running without gaps: scancode C lies 2 past A, so it gives
// Key::A + 2. SDL places 0 after 9, hence its own case below.
Key KeyOf(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(int(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<Key>(int(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<Key>(int(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Back;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    default: return Key::Unknown;
  }
}

// The negative side reaches -32768, which divides to slightly below -1, so the clamp is what keeps
// the range exact.
float Axis(Sint16 v) { return std::clamp(float(v) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

SdlInput::SdlInput(Window& window) : window_(window), pending_(std::make_shared<std::vector<SDL_Event>>()) {
  // The window may still call the listener after this object is gone. The weak pointer then fails
  // to lock and the event is dropped, where a captured `this` would dangle.
  std::weak_ptr<std::vector<SDL_Event>> queue = pending_;
  window_.AddListener([queue](const SDL_Event& e) {
    if (auto q = queue.lock()) q->push_back(e);
  });
  // Controllers already plugged in; later ones arrive as events.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) Open(i);
  }
}

SdlInput::~SdlInput() {
  for (auto* c : controllers_) SDL_GameControllerClose(c);
}

// Takes a device index, which is only good for opening; from then on a controller is known by its
// instance id.
void SdlInput::Open(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::Warn("Game controller {} cannot be opened: {}", deviceIndex, SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // SDL may also announce a controller that the constructor has already opened. Opening it again
  // only adds a reference, so closing `c` here drops that extra one and the first handle stays
  // valid.
  for (auto* open : controllers_) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id) {
      SDL_GameControllerClose(c);
      return;
    }
  }
  controllers_.push_back(c);
  Log::Info("Game controller connected: {}", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
}

// Takes the instance id, not the device index that Open gets. An id that isn't in the list changes
// nothing.
void SdlInput::Close(int instanceId) {
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instanceId) {
      SDL_GameControllerClose(*it);
      controllers_.erase(it);
      Log::Info("Game controller disconnected");
      return;
    }
  }
}

void SdlInput::Poll(InputFrame& frame) {
  // Set before any event is applied, because Apply scales touch positions by screenSize.
  const PixelSize size = window_.windowSize();
  frame.screenSize = Vec2(float(size.width), float(size.height));
  std::vector<SDL_Event> events;
  // Swapping empties the shared queue first, so an event that arrives during the loop waits for
  // the next poll instead of disturbing the iteration.
  events.swap(*pending_);
  for (const SDL_Event& e : events) Apply(e, frame);
  // The left stick pushed furthest, of all the controllers plugged in.
  Vec2 stick(0);
  for (SDL_GameController* c : controllers_) {
    const Vec2 s(Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)),
                 -Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)));  // SDL's y points down
    // Squared lengths are enough to compare: (0.6, 0.6) gives 0.72 and beats (0.8, 0) with 0.64.
    // On a tie the earlier controller stays.
    if (glm::dot(s, s) > glm::dot(stick, stick)) stick = s;
  }
  frame.gamepadConnected = !controllers_.empty();
  frame.leftStick = stick;
}

// Events tell only of changes, so the frame's held keys and pointer must carry over from one poll
// to the next.
void SdlInput::Apply(const SDL_Event& e, InputFrame& frame) {
  switch (e.type) {
    case SDL_QUIT: frame.quitRequested = true; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const Key key = KeyOf(e.key.keysym.scancode);
      if (key != Key::Unknown) frame.SetKey(key, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events under this id. They are skipped here, or one tap
      // would press the pointer twice.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        frame.PressPointer(Vec2(float(e.button.x), float(e.button.y)));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        frame.ReleasePointer(Vec2(float(e.button.x), float(e.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      // While a finger is the pointer, the mouse can't drag it away.
      if (e.motion.which != SDL_TOUCH_MOUSEID && touchFinger_ < 0) {
        frame.MovePointer(Vec2(float(e.motion.x), float(e.motion.y)));
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch coordinates are 0..1 of the window.
      const Vec2 p(e.tfinger.x * frame.screenSize.x, e.tfinger.y * frame.screenSize.y);
      // A finger takes the pointer only when no other finger or mouse press has it; further
      // fingers are ignored until it lifts.
      if (e.type == SDL_FINGERDOWN && touchFinger_ < 0 && !frame.pointerHeld) {
        touchFinger_ = static_cast<long long>(e.tfinger.fingerId);
        frame.PressPointer(p);
      } else if (static_cast<long long>(e.tfinger.fingerId) == touchFinger_) {
        if (e.type == SDL_FINGERUP) {
          frame.ReleasePointer(p);
          touchFinger_ = -1;
        } else {
          frame.MovePointer(p);
        }
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      // Buttons go in as keys, so whoever reads the frame needs no separate gamepad path.
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) frame.SetKey(Key::Back, down);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) frame.SetKey(Key::Enter, down);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) frame.SetKey(Key::Space, down);
      // The d-pad is the arrow keys: it moves the interface's focus (and steers).
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_UP) frame.SetKey(Key::Up, down);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) frame.SetKey(Key::Down, down);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) frame.SetKey(Key::Left, down);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) frame.SetKey(Key::Right, down);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys released while away never send their key-up: let go of all.
        for (std::size_t k = 0; k < kKeyCount; ++k) {
          if (frame.keysHeld[k]) frame.SetKey(static_cast<Key>(k), false);
        }
        if (frame.pointerHeld) frame.ReleasePointer(frame.pointerPosition);
        // A finger still down no longer matches after this, so its motion is ignored until a new
        // touch begins.
        touchFinger_ = -1;
      }
      break;
    default: break;
  }
}

}  // namespace engine
