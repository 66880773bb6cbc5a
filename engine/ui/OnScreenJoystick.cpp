/*
 * Merges a dragged stick, the keyboard and a gamepad into one output, worked out at most once per
 * frame. Refresh updates the drag, reads the other two inputs, picks the active one that started
 * last and passes its deflection through Shape. Horizontal, Vertical, activeSource and Update all
 * go through Refresh, so whichever comes first in a frame does the work for the rest.
 */
#include "engine/ui/OnScreenJoystick.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {

Vec2 KeyboardDeflection() {
  const float x = static_cast<float>((Input::GetKey(Key::D) || Input::GetKey(Key::Right)) -
                                     (Input::GetKey(Key::A) || Input::GetKey(Key::Left)));
  const float y = static_cast<float>((Input::GetKey(Key::W) || Input::GetKey(Key::Up)) -
                                     (Input::GetKey(Key::S) || Input::GetKey(Key::Down)));
  const Vec2 v(x, y);
  const float len = glm::length(v);
  return len > 0 ? v / len : v;
}

float Sign(float v) {
  return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

}  // namespace

Vec2 OnScreenJoystick::Shape(Vec2 v) const {
  const float len = glm::length(v);
  // The second test keeps a zero vector from the division by its length below.
  if (len <= deadZone || len <= 0) return {0, 0};
  if (len > 1) v /= len;
  const Vec2 raw = v;
  // Angle from straight up, 0 to 180 degrees.
  const float fromUp = std::acos(std::clamp(raw.y / glm::length(raw), -1.0f, 1.0f)) * kRad2Deg;
  // With both snaps on, (0.3, 0.95) lies about 17.5 degrees from up, so x becomes 0 and y 1; at 45
  // degrees both axes become 1.
  if (snapX) v.x = (fromUp < 22.5f || fromUp > 157.5f) ? 0.0f : Sign(raw.x);
  if (snapY) v.y = (fromUp > 67.5f && fromUp < 112.5f) ? 0.0f : Sign(raw.y);
  return v;
}

void OnScreenJoystick::Refresh() {
  const std::int64_t frame = Time::frameCount();
  if (frame == frame_) return;
  frame_ = frame;
  if (!isActiveAndEnabled()) {
    dragging_ = false;
    output_ = {0, 0};
    source_ = Source::None;
    return;
  }

  // The floating stick.
  const Vec2 screen = Input::screenSize();
  std::optional<UiSystem::Placement> placement = UiSystem::Place(gameObject(), screen);
  scale_ = placement ? placement->scale : 1.0f;
  const bool hasArea = placement && GetComponent<RectTransform>();
  if (Input::GetPointerDown() && !scene().GetSystem<UiSystem>().pressTaken()) {
    const Vec2 start = Input::pointerPosition();
    if (!hasArea || placement->rect.Contains(start)) {
      dragging_ = true;
      center_ = start;
    }
  }
  if (dragging_ && !Input::GetPointer()) dragging_ = false;
  pointerDeflection_ = {0, 0};
  if (dragging_) {
    const float r = radiusPixels();
    Vec2 delta = Input::pointerPosition() - center_;
    const float len = glm::length(delta);
    if (baseFollowsDrag && len > r && r > 0) {
      // With a rim of 120 pixels and a drag of 150, the base moves 30 along the drag, which leaves
      // the pointer exactly on the rim.
      center_ += delta * ((len - r) / len);
      delta = Input::pointerPosition() - center_;
    }
    // Screen y grows downwards while deflection y grows upwards, hence the flip.
    if (r > 0) pointerDeflection_ = Vec2(delta.x, -delta.y) / r;
  }

  // Which input was used last.
  const Vec2 keys = KeyboardDeflection();
  Vec2 stick = Input::gamepadLeftStick();
  if (glm::length(stick) > 1) stick = glm::normalize(stick);
  const bool active[4] = {
      false,
      dragging_,
      keys != Vec2(0, 0),
      Input::gamepadConnected() && glm::length(stick) > deadZone,
  };
  for (int i = 1; i < 4; ++i) {
    // Only the moment an input becomes active is stamped. Keys held since stamp 1 yield to a drag
    // stamped 2, and take over again when that drag ends.
    if (active[i] && !wasActive_[i]) since_[i] = ++clock_;
    wasActive_[i] = active[i];
  }
  source_ = Source::None;
  std::uint64_t latest = 0;
  for (int i = 1; i < 4; ++i) {
    if (active[i] && since_[i] > latest) {
      latest = since_[i];
      source_ = static_cast<Source>(i);
    }
  }
  switch (source_) {
    case Source::Pointer:
      output_ = Shape(pointerDeflection_);
      break;
    case Source::Keyboard:
      output_ = Shape(keys);
      break;
    case Source::Gamepad:
      output_ = Shape(stick);
      break;
    case Source::None:
      output_ = {0, 0};
      break;
  }
}

float OnScreenJoystick::Horizontal() {
  Refresh();
  return output_.x;
}

float OnScreenJoystick::Vertical() {
  Refresh();
  return output_.y;
}

OnScreenJoystick::Source OnScreenJoystick::activeSource() {
  Refresh();
  return source_;
}

Vec2 OnScreenJoystick::handleCenter() const {
  Vec2 d = pointerDeflection_;
  if (glm::length(d) > 1) d = glm::normalize(d);
  return center_ + Vec2(d.x, -d.y) * radiusPixels() * handleRange;
}

void OnScreenJoystick::OnDisable() {
  dragging_ = false;
  output_ = {0, 0};
  source_ = Source::None;
  // Forgotten here so that an input still held when the joystick is enabled again counts as newly
  // active.
  for (bool& a : wasActive_) a = false;
}

}  // namespace engine
