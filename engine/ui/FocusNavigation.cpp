// UiSystem's keyboard and gamepad focus (see UiSystem.hpp).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {

constexpr float kStickPress = 0.6f;    // the stick counts as a press past this
constexpr float kStickRelease = 0.3f;  // and as released below this

struct NavInput {
  Vec2 move{0, 0};  // screen directions: +x right, +y down
  bool submit = false;
  bool any() const { return submit || move != Vec2(0, 0); }
};

NavInput ReadKeys() {
  NavInput in;
  auto down = [](Key a, Key b) { return Input::GetKeyDown(a) || Input::GetKeyDown(b); };
  if (down(Key::Up, Key::W))
    in.move = {0, -1};
  else if (down(Key::Down, Key::S))
    in.move = {0, 1};
  else if (down(Key::Left, Key::A))
    in.move = {-1, 0};
  else if (down(Key::Right, Key::D))
    in.move = {1, 0};
  in.submit = down(Key::Enter, Key::Space);
  return in;
}

}  // namespace

bool UiSystem::Reachable(const std::vector<UiDrawItem>& items, std::size_t i) {
  const UiDrawItem& b = items[i];
  if (!b.button || !b.blocksTouches || !b.groupsInteractable || !b.button->interactable)
    return false;
  const Vec2 c = b.rect.center();
  for (std::size_t j = i + 1; j < items.size(); ++j) {
    const UiDrawItem& o = items[j];
    if (!o.blocksTouches || !o.rect.Contains(c)) continue;
    if ((o.button && o.groupsInteractable) || (o.image && o.image->raycastTarget)) {
      // The button's own children (its caption, a slider's handle) are part of it.
      if (!o.object->transform().IsChildOf(b.object->transform())) return false;
    }
  }
  return true;
}

namespace {

// The candidate nearest to `from` in `direction`, favouring those straight
// ahead; -1 when none lies that way.
int Nearest(const std::vector<const UiDrawItem*>& candidates, int from, Vec2 direction) {
  const UiRect& origin = candidates[std::size_t(from)]->rect;
  int best = -1;
  float bestScore = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (int(i) == from) continue;
    const Vec2 d = candidates[i]->rect.center() - origin.center();
    const float along = d.x * direction.x + d.y * direction.y;
    // Ahead by more than a sliver of the own size.
    const float minimum = 0.1f * std::abs(glm::dot(origin.size, direction));
    if (along <= minimum) continue;
    const float across = std::abs(d.x * direction.y - d.y * direction.x);
    const float score = along + 2.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = int(i);
    }
  }
  return best;
}

}  // namespace

void UiSystem::Focus(Button& button, bool visible) {
  focused_ = Ref<Button>(&button);
  focusVisible_ = visible;
}

void UiSystem::Navigate() {
  NavInput in = ReadKeys();
  // The stick presses once each time it leaves its rest.
  const Vec2 stick = Input::gamepadConnected() ? Input::gamepadLeftStick() : Vec2(0, 0);
  const float tilt = glm::length(stick);
  if (!stickHeld_ && tilt > kStickPress) {
    stickHeld_ = true;
    if (in.move == Vec2(0, 0))
      in.move = std::abs(stick.x) > std::abs(stick.y) ? Vec2(stick.x > 0 ? 1 : -1, 0)
                                                      : Vec2(0, stick.y > 0 ? -1 : 1);
  } else if (stickHeld_ && tilt < kStickRelease) {
    stickHeld_ = false;
  }
  if (!in.any() && !Input::anyKeyDown() && !focusVisible_) return;

  std::vector<UiDrawItem> items;
  CollectDrawList(Input::screenSize(), items);
  std::vector<const UiDrawItem*> candidates;
  std::vector<const UiDrawItem*> shortcuts;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!Reachable(items, i)) continue;
    if (items[i].button->navigable) candidates.push_back(&items[i]);
    if (!items[i].button->shortcuts.empty()) shortcuts.push_back(&items[i]);
  }
  if (candidates.empty()) {
    // The ring (keyboard use) carries on to the next panel that comes up.
    for (const UiDrawItem* s : shortcuts) {
      const std::vector<Key>& keys = s->button->shortcuts;
      if (std::none_of(keys.begin(), keys.end(), [](Key k) { return Input::GetKeyDown(k); }))
        continue;
      const_cast<Button*>(s->button)->Press();
      break;
    }
    return;
  }

  int current = -1;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (candidates[i]->button == focused_.get()) current = int(i);
  const bool wasShown = focusVisible_ && current >= 0;
  if (current < 0) {
    current = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i)
      if (candidates[i]->button->preferredFocus) {
        current = int(i);
        break;
      }
  }
  if (!in.any()) {
    // The focused button went away while the ring showed: the ring moves on.
    Focus(*const_cast<Button*>(candidates[std::size_t(current)]->button), focusVisible_);
    return;
  }
  Button* button = const_cast<Button*>(candidates[std::size_t(current)]->button);
  if (wasShown && in.move != Vec2(0, 0)) {
    Slider* slider = button->GetComponent<Slider>();
    if (slider && slider->enabled() && in.move.x != 0) {
      slider->Step(in.move.x > 0 ? 1 : -1);
    } else if (const int next = Nearest(candidates, current, in.move); next >= 0) {
      button = const_cast<Button*>(candidates[std::size_t(next)]->button);
    }
  }
  Focus(*button, true);
  if (in.submit) PressFocused();
}

void UiSystem::PressFocused() {
  Button* b = focused_.get();
  if (!b) return;
  fired_ = Ref<Button>(b);
  b->Press();
}

}  // namespace engine
