// Input: what the player did this frame, behind a swappable source (the
// window's SDL events, a test script, the bot). The frame loop's onInput hook
// calls Input::BeginFrame() once per frame; everything else only queries.
//
// Screen coordinates are pixels with the origin at the top-left corner and
// y growing downwards. The gamepad's left stick has x to the right and y up
// (pushed away from the player is +y), each in [-1, 1].
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

enum class Key : std::uint8_t {
  Unknown,
  Escape,
  Back,  // the phone's back key; Input::GetKeyDown(Key::Escape) also sees it
  Tab,
  Space,
  Enter,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Up,
  Down,
  Left,
  Right,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// The state a source fills each frame. Held states carry over from frame to
// frame; the "went down" and "went up" sets are cleared before each poll.
struct InputFrame {
  std::bitset<kKeyCount> keysHeld;
  std::bitset<kKeyCount> keysDown;  // went down this frame (even if released again)
  std::bitset<kKeyCount> keysUp;    // went up this frame

  // Primary pointer: the first touch or the left mouse button.
  bool pointerHeld = false;
  bool pointerDown = false;        // went down this frame
  bool pointerUp = false;          // went up this frame
  Vec2 pointerPosition{0, 0};      // pixels, top-left origin
  Vec2 pointerDownPosition{0, 0};  // where the last press started

  Vec2 screenSize{1280, 720};  // pixels

  bool gamepadConnected = false;
  Vec2 leftStick{0, 0};  // x right, y up, each in [-1, 1]

  bool quitRequested = false;  // the window was closed

  // Helpers for sources: record a key or pointer transition.
  void SetKey(Key key, bool down);
  void PressPointer(Vec2 position);
  void MovePointer(Vec2 position) { pointerPosition = position; }
  void ReleasePointer(Vec2 position);
  // Clears the per-frame edges; called before each poll.
  void BeginFrame();
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Applies everything that happened since the last poll to `frame`, whose
  // per-frame edges have just been cleared.
  virtual void Poll(InputFrame& frame) = 0;
};

class Input {
 public:
  // The source polled by BeginFrame (not owned; nullptr: no input at all).
  static void SetSource(InputSource* source) { source_ = source; }
  static InputSource* source() { return source_; }
  // Clears the edges and polls the source. Once per frame, before Start.
  static void BeginFrame();
  // Forgets every state (tests).
  static void Reset();

  // The key went down this frame. Escape also answers for the back key.
  static bool GetKeyDown(Key key);
  static bool GetKey(Key key);  // held
  static bool GetKeyUp(Key key);
  static bool anyKeyDown() { return frame_.keysDown.any(); }

  static bool GetPointerDown() { return frame_.pointerDown; }
  static bool GetPointer() { return frame_.pointerHeld; }
  static bool GetPointerUp() { return frame_.pointerUp; }
  static Vec2 pointerPosition() { return frame_.pointerPosition; }
  static Vec2 screenSize() { return frame_.screenSize; }

  static bool gamepadConnected() { return frame_.gamepadConnected; }
  static Vec2 gamepadLeftStick() { return frame_.leftStick; }

  static bool quitRequested() { return frame_.quitRequested; }
  static const InputFrame& frame() { return frame_; }

 private:
  static inline InputSource* source_ = nullptr;
  static inline InputFrame frame_{};
};

// A source that plays back a script, for tests and the bot. Actions are
// queued per frame: those queued before the first Wait run at the next poll,
// those after Wait(n) n polls later. Each action sees the frame being built.
class ScriptedInput final : public InputSource {
 public:
  using Action = std::function<void(InputFrame&)>;

  ScriptedInput& Do(Action action);
  // Later actions happen `frames` polls after the ones queued so far.
  ScriptedInput& Wait(int frames = 1);

  ScriptedInput& KeyDown(Key key);
  ScriptedInput& KeyUp(Key key);
  // Down and up within one frame.
  ScriptedInput& Tap(Key key);
  ScriptedInput& PointerDown(Vec2 position);
  ScriptedInput& PointerMove(Vec2 position);
  ScriptedInput& PointerUp();
  // Press and release at `position` within one frame.
  ScriptedInput& Click(Vec2 position);
  ScriptedInput& Stick(Vec2 value);
  ScriptedInput& Screen(Vec2 size);

  // Every queued action has run.
  bool finished() const { return frames_.empty(); }
  void Clear() {
    frames_.clear();
    cursor_ = 0;
  }

  void Poll(InputFrame& frame) override;

 private:
  std::deque<std::vector<Action>> frames_;
  std::size_t cursor_ = 0;  // index in frames_ that new actions go to
};

}  // namespace engine
