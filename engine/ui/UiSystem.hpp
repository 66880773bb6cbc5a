// UiSystem: the widgets of a scene as the renderer and the pointer see them.
//
// Draw list: every visible widget (an active object with a Label, Image,
// Button or OnScreenJoystick under a Canvas), in draw order (canvases by
// sortOrder, then the hierarchy depth first, so later siblings draw on top),
// with its rect in screen pixels and its effective opacity. Groups with
// opacity 0 hide everything under them. A joystick item's floating stick is
// drawn from the joystick itself (stickVisible, baseCenter, handleCenter,
// radiusPixels).
//
// Pointer routing, once per frame: when the primary pointer goes down, the
// top-most widget under it that takes presses gets the press. Buttons take
// presses when every group above them is visible, blocks touches and is
// interactable (the press fires the button if it is interactable itself);
// images with raycastTarget take presses when every group above is visible
// and blocks touches. A press no widget takes is left to the joystick.
//
// Focus, for the keyboard and the gamepad: while any navigable button takes
// presses (is visible, in responsive groups, and no widget that takes
// presses covers its centre), the arrows, WASD, the d-pad and the left stick
// move a focus ring to the nearest such button in the pressed direction;
// Enter, Space or the gamepad's A press it. The first key shows the ring on
// the focused button (the preferred one, else the first drawn) without
// moving it; the ring then stays on through the screens that follow, until
// a pointer press hides it. Left and right on a focused Slider step its
// value instead. With no navigable button shown (play,
// where the stick steers), a button's shortcut keys press it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/SceneSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

class Canvas;
class GameObject;
class Image;
class Label;
class OnScreenJoystick;
class Scene;
class Transform;

struct UiDrawItem {
  GameObject* object = nullptr;
  UiRect rect;        // screen pixels, top-left origin
  float opacity = 1;  // product of the groups' opacities above (colour alpha not included)
  float scale = 1;    // screen pixels per canvas unit (for font sizes)
  const Label* label = nullptr;
  const Image* image = nullptr;
  const Button* button = nullptr;
  ButtonState buttonState = ButtonState::Normal;
  const OnScreenJoystick* joystick = nullptr;
  bool blocksTouches = true;       // every group above blocks touches
  bool groupsInteractable = true;  // every group above is interactable
  bool focused = false;            // draws the focus ring
};

class UiSystem final : public SceneSystem {
 public:
  explicit UiSystem(Scene& /*scene*/) {}

  // Routes this frame's press (idempotent within a frame).
  void Route();
  // This frame's press was taken by a widget (routes first).
  bool pressTaken();
  // The button this frame's press fired, if any.
  Button* pressedButton();

  // The visible widgets for a screen of `screenSize` pixels.
  std::vector<UiDrawItem> DrawList(Vec2 screenSize) const;
  void CollectDrawList(Vec2 screenSize, std::vector<UiDrawItem>& out) const;

  // The object's rect in screen pixels and its canvas scale; nullopt when
  // it is not under a canvas.
  struct Placement {
    UiRect rect;
    float scale = 1;
  };
  static std::optional<Placement> Place(const GameObject& object, Vec2 screenSize);

  // The button with the keyboard focus, and whether its ring shows.
  Button* focused() const { return focused_.get(); }
  bool focusVisible() const { return focusVisible_ && focused_; }
  // Gives `button` the focus (shown or not).
  void Focus(Button& button, bool visible = true);
  // Would a press at the centre of draw item `i`, a button, reach it? (It
  // takes presses, and no widget drawn over it that takes presses covers its
  // centre.)
  static bool Reachable(const std::vector<UiDrawItem>& items, std::size_t i);

  // Canvases announce themselves while enabled and active.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

 private:
  void EndOfFrame() override;
  void RoutePointer();
  void Navigate();
  void PressFocused();

  std::vector<Canvas*> canvases_;  // live canvases, in the order they came
  std::int64_t routedFrame_ = -1;
  bool taken_ = false;
  Ref<Button> fired_;
  Ref<Button> held_;
  Ref<Button> focused_;
  bool focusVisible_ = false;
  bool stickHeld_ = false;  // the stick is out of its rest, until it returns
};

}  // namespace engine
