/*
 * Turns the widget trees under the registered canvases into a flat list of draw items, and gives
 * the frame's pointer press to the topmost item that takes it. Hit testing walks the same list as
 * drawing, so a press is judged by the rects, order and group states on show. pressTaken and
 * pressedButton both call Route first; the first call in a frame does the routing and later ones
 * read the stored result. held_ carries the pressed button over frames until the pointer is up.
 */
#include "engine/ui/UiSystem.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "engine/ui/PanelGroup.hpp"

namespace engine {

namespace {

// What a widget inherits from those above it. Walk takes it by value, so a change made at one
// widget reaches its descendants but not its siblings.
struct GroupState {
  float opacity = 1;
  bool blocks = true;
  bool interactable = true;
  Vec2 origin{0, 0};  // shown = origin + layout * grow (scaled widgets above)
  float grow = 1;
  bool portrait = false;  // the canvas follows a portrait screen
};

void Walk(const Transform& t, const UiRect& parentRect, GroupState groups, float scale,
          std::vector<UiDrawItem>& out) {
  const GameObject& object = t.gameObject();
  if (!object.activeInHierarchy()) return;
  UiRect rect = parentRect;
  if (const auto* rt = object.GetComponent<RectTransform>(); rt && rt->enabled())
    rect = rt->RectIn(parentRect, groups.portrait);
  // A widget's scale (a pulse) grows it and everything under it about its
  // centre, text included: layout stays in unscaled units, and the shown
  // rect is origin + layout * grow.
  if (const float s = t.localScale().x; s != 1 && s > 0) {
    // Example: origin 0, grow 1, a centre at 100 and s = 2 give origin 100 + (0 - 100) * 2 = -100
    // and grow 2. Layout 100 still shows at -100 + 200 = 100, while layout 110 moves out to 120.
    const Vec2 centre = groups.origin + rect.center() * groups.grow;
    groups.origin = centre + (groups.origin - centre) * s;
    groups.grow *= s;
  }
  if (const auto* group = object.GetComponent<PanelGroup>(); group && group->enabled()) {
    groups.opacity *= std::clamp(group->alpha, 0.0f, 1.0f);
    groups.blocks = groups.blocks && group->blocksTouches;
    groups.interactable = groups.interactable && group->interactable;
  }
  // Returning before the children are walked keeps the whole subtree out of the list, so it
  // neither draws nor takes presses.
  if (groups.opacity <= 0) return;

  UiDrawItem item;
  item.label = object.GetComponent<Label>();
  item.image = object.GetComponent<Image>();
  item.button = object.GetComponent<Button>();
  item.joystick = object.GetComponent<OnScreenJoystick>();
  auto off = [](const Component* c) { return c && !c->enabled(); };
  // A disabled component counts as absent. An object left with none of the four adds no item, yet
  // its rect and group state still pass to its children.
  if (off(item.label)) item.label = nullptr;
  if (off(item.image)) item.image = nullptr;
  if (off(item.button)) item.button = nullptr;
  if (off(item.joystick)) item.joystick = nullptr;
  if (item.label || item.image || item.button || item.joystick) {
    item.object = const_cast<GameObject*>(&object);
    item.rect =
        UiRect{groups.origin + rect.min * groups.grow, rect.size * groups.grow}.Scaled(scale);
    item.opacity = groups.opacity;
    item.scale = scale * groups.grow;
    item.blocksTouches = groups.blocks;
    item.groupsInteractable = groups.interactable;
    if (item.button) {
      // A group that is not interactable disables the look of its buttons whatever their own
      // disabledLook says; that flag matters only for a button switched off by itself.
      if ((!item.button->interactable && item.button->disabledLook) || !groups.interactable) {
        item.buttonState = ButtonState::Disabled;
      } else if (item.button->pressed()) {
        item.buttonState = ButtonState::Pressed;
      }
    }
    out.push_back(item);
  }
  // Children get the layout rect, not the grown one in item.rect: the growth travels in groups,
  // and would otherwise be applied twice.
  for (const Transform* child : t.children()) Walk(*child, rect, groups, scale, out);
}

}  // namespace

// Appends to `out` and leaves what it already holds alone. The canvas list is copied because
// sorting and filtering must not disturb the order of registration.
void UiSystem::CollectDrawList(Vec2 screenSize, std::vector<UiDrawItem>& out) const {
  std::vector<Canvas*> canvases = canvases_;
  // A canvas inside another canvas is laid out as part of the outer one.
  std::erase_if(canvases, [](Canvas* c) {
    // The search starts one level up, so that the canvas does not count as its own outer canvas.
    const Transform* p = c->transform().parent();
    return p && p->gameObject().GetComponentInParent<Canvas>();
  });
  // A stable sort keeps canvases of equal sortOrder in the order they registered.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  const std::size_t first = out.size();
  for (const Canvas* canvas : canvases) {
    const float scale = canvas->ScaleFactor(screenSize);
    const UiRect root = canvas->RootRect(screenSize);
    const Transform& t = canvas->transform();
    // The canvas object itself spans the screen, whatever its own rect says.
    GroupState groups;
    groups.portrait = canvas->UsesPortrait(screenSize);
    if (const auto* group = canvas->GetComponent<PanelGroup>(); group && group->enabled()) {
      groups.opacity = std::clamp(group->alpha, 0.0f, 1.0f);
      groups.blocks = group->blocksTouches;
      groups.interactable = group->interactable;
    }
    if (groups.opacity <= 0) continue;
    for (const Transform* child : t.children()) Walk(*child, root, groups, scale, out);
  }
  if (const Button* f = focusVisible() ? focused_.get() : nullptr)
    for (std::size_t i = first; i < out.size(); ++i) out[i].focused = out[i].button == f;
}

std::vector<UiDrawItem> UiSystem::DrawList(Vec2 screenSize) const {
  std::vector<UiDrawItem> out;
  CollectDrawList(screenSize, out);
  return out;
}

// Works from layout alone: active state, group opacity and localScale play no part in the result.
std::optional<UiSystem::Placement> UiSystem::Place(const GameObject& object, Vec2 screenSize) {
  // The chain from the canvas down to the object.
  std::vector<const Transform*> chain;
  const Canvas* canvas = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    // The walk goes upwards and overwrites, so the outermost canvas wins, matching
    // CollectDrawList, which drops nested ones.
    if (const auto* c = t->gameObject().GetComponent<Canvas>()) canvas = c;
    chain.push_back(t);
  }
  if (!canvas) return std::nullopt;
  while (!chain.empty() && &chain.back()->gameObject() != &canvas->gameObject()) chain.pop_back();
  chain.pop_back();  // the canvas itself spans the screen
  UiRect rect = canvas->RootRect(screenSize);
  const bool portrait = canvas->UsesPortrait(screenSize);
  // The chain was gathered from the object upwards, so it is read backwards: each rect needs its
  // parent's first. For the canvas object itself the chain is empty and the root rect is the
  // answer.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (const auto* rt = (*it)->gameObject().GetComponent<RectTransform>(); rt && rt->enabled()) {
      rect = rt->RectIn(rect, portrait);
    }
  }
  const float scale = canvas->ScaleFactor(screenSize);
  return Placement{rect.Scaled(scale), scale};
}

void UiSystem::Register(Canvas& canvas) {
  // A canvas listed twice would have its widgets drawn twice.
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
    canvases_.push_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
  std::erase(canvases_, &canvas);
}

void UiSystem::Route() {
  const std::int64_t frame = Time::frameCount();
  if (routedFrame_ == frame) return;
  // Marked before any routing, so a button's handler that asks pressTaken() during Press() gets
  // the current answer instead of routing again.
  routedFrame_ = frame;
  taken_ = false;
  fired_.reset();
  if (Button* b = held_.get(); b && !Input::GetPointer()) {
    b->pressed_ = false;
    held_.reset();
  }
  if (Input::GetPointerDown()) {
    focusVisible_ = false;
    RoutePointer();
  }
  Navigate();
}

void UiSystem::RoutePointer() {
  const Vec2 p = Input::pointerPosition();
  std::vector<UiDrawItem> items;
  CollectDrawList(Input::screenSize(), items);
  // Later items draw on top, so the topmost is found from the back.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->rect.Contains(p) || !it->blocksTouches) continue;
    const bool buttonTakes = it->button && it->groupsInteractable;
    const bool imageTakes = it->image && it->image->raycastTarget;
    if (!buttonTakes && !imageTakes) continue;
    taken_ = true;
    if (buttonTakes) {
      auto* button = const_cast<Button*>(it->button);
      // A button that is not interactable still takes the press without firing, so nothing beneath
      // it gets the press.
      if (button->interactable) {
        fired_ = Ref<Button>(button);
        // If the pointer is already up again in the frame it went down, the button fires but is
        // not held.
        if (Input::GetPointer()) {
          button->pressed_ = true;
          held_ = Ref<Button>(button);
        }
        button->Press();
      }
    }
    return;
  }
}

bool UiSystem::pressTaken() {
  Route();
  return taken_;
}

Button* UiSystem::pressedButton() {
  Route();
  return fired_.get();
}

void UiSystem::EndOfFrame() {
  // A pressed look ends with the press, even in a frame nobody routed.
  if (Button* b = held_.get(); b && !Input::GetPointer()) {
    b->pressed_ = false;
    held_.reset();
  }
}

}  // namespace engine
