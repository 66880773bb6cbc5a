/*
 * Keeps one shared frame of input state and derives press and release edges from changes in what
 * is held. Input::BeginFrame clears the old edges and then lets the source write new ones, and the
 * queries read the result until the next call. ScriptedInput is such a source: its builder methods
 * queue closures per frame, and Poll runs one frame's worth.
 */
#include "engine/platform/Input.hpp"

#include <utility>

namespace engine {

namespace {
std::size_t Index(Key key) {
  return static_cast<std::size_t>(key);
}
}  // namespace

void InputFrame::SetKey(Key key, bool down) {
  const std::size_t i = Index(key);
  // Unknown has index 0 and is dropped, as is anything past the last key.
  if (i == 0 || i >= kKeyCount) return;
  // An edge needs a change, so a repeated down from a held key adds nothing. A tap within one
  // frame sets both edges and leaves the key not held.
  if (down && !keysHeld[i]) keysDown[i] = true;
  if (!down && keysHeld[i]) keysUp[i] = true;
  keysHeld[i] = down;
}

void InputFrame::PressPointer(Vec2 position) {
  pointerPosition = position;
  pointerDownPosition = position;
  if (!pointerHeld) pointerDown = true;
  pointerHeld = true;
}

void InputFrame::ReleasePointer(Vec2 position) {
  pointerPosition = position;
  // A release without a press moves the pointer but makes no edge.
  if (pointerHeld) pointerUp = true;
  pointerHeld = false;
}

void InputFrame::BeginFrame() {
  keysDown.reset();
  keysUp.reset();
  pointerDown = false;
  pointerUp = false;
}

void Input::BeginFrame() {
  // Clearing must come first; after the poll it would erase the edges just recorded.
  frame_.BeginFrame();
  if (source_) source_->Poll(frame_);
}

void Input::Reset() {
  source_ = nullptr;
  frame_ = InputFrame{};
}

bool Input::GetKeyDown(Key key) {
  // One-way: Escape also sees Back, but asking for Back does not see Escape.
  if (key == Key::Escape && frame_.keysDown[Index(Key::Back)]) return true;
  return Index(key) < kKeyCount && frame_.keysDown[Index(key)];
}

bool Input::GetKey(Key key) {
  if (key == Key::Escape && frame_.keysHeld[Index(Key::Back)]) return true;
  return Index(key) < kKeyCount && frame_.keysHeld[Index(key)];
}

bool Input::GetKeyUp(Key key) {
  if (key == Key::Escape && frame_.keysUp[Index(Key::Back)]) return true;
  return Index(key) < kKeyCount && frame_.keysUp[Index(key)];
}

// --- ScriptedInput ----------------------------------------------------------

ScriptedInput& ScriptedInput::Do(Action action) {
  while (frames_.size() <= cursor_) frames_.emplace_back();
  frames_[cursor_].push_back(std::move(action));
  return *this;
}

ScriptedInput& ScriptedInput::Wait(int frames) {
  // Moves only the write position; Do creates the empty frames in between when an action follows.
  if (frames > 0) cursor_ += static_cast<std::size_t>(frames);
  return *this;
}

ScriptedInput& ScriptedInput::KeyDown(Key key) {
  return Do([key](InputFrame& f) { f.SetKey(key, true); });
}
ScriptedInput& ScriptedInput::KeyUp(Key key) {
  return Do([key](InputFrame& f) { f.SetKey(key, false); });
}
ScriptedInput& ScriptedInput::Tap(Key key) {
  return KeyDown(key).KeyUp(key);
}
ScriptedInput& ScriptedInput::PointerDown(Vec2 position) {
  return Do([position](InputFrame& f) { f.PressPointer(position); });
}
ScriptedInput& ScriptedInput::PointerMove(Vec2 position) {
  return Do([position](InputFrame& f) { f.MovePointer(position); });
}
ScriptedInput& ScriptedInput::PointerUp() {
  // The position is read at playback, so the release lands wherever earlier moves left the
  // pointer.
  return Do([](InputFrame& f) { f.ReleasePointer(f.pointerPosition); });
}
ScriptedInput& ScriptedInput::Click(Vec2 position) {
  return PointerDown(position).PointerUp();
}
ScriptedInput& ScriptedInput::Stick(Vec2 value) {
  return Do([value](InputFrame& f) {
    f.gamepadConnected = true;
    f.leftStick = value;
  });
}
ScriptedInput& ScriptedInput::Screen(Vec2 size) {
  return Do([size](InputFrame& f) { f.screenSize = size; });
}

// Removing the front frame shifts the rest down, so cursor_ drops by one to keep pointing at the
// same frame. With A, Wait(2), B, the cursor is 2: the first poll runs A, the second an empty
// frame, the third B.
void ScriptedInput::Poll(InputFrame& frame) {
  if (frames_.empty()) {
    if (cursor_ > 0) --cursor_;  // a wait with nothing queued yet
    return;
  }
  // Taken out of the queue before running, so an action may itself queue more; those land in a
  // later poll.
  std::vector<Action> now = std::move(frames_.front());
  frames_.pop_front();
  cursor_ = cursor_ > 0 ? cursor_ - 1 : 0;
  for (Action& action : now) action(frame);
}

}  // namespace engine
