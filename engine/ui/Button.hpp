// Button: a pressable widget. Presses come from the pointer routing
// (UiSystem) or from Press(). Listeners are either subscriptions to onClick
// or calls owned by an object (AddListener), dropped once that object is
// gone, the way a designer connects a button to an operation in the scene.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/platform/Input.hpp"

namespace engine {

enum class ButtonState { Normal, Pressed, Disabled };

class Button final : public Component {
 public:
  bool interactable = true;
  // Keyboard and gamepad focus (UiSystem): a navigable button can take the
  // focus ring while it takes presses; the preferred one takes it first.
  bool navigable = true;
  bool preferredFocus = false;
  // Keys that press the button while no navigable button is shown (the
  // pause control in play, where the arrows steer).
  std::vector<Key> shortcuts;
  // Drawn dimmed while not interactable. Off for a button that waits as the
  // chosen one of a row (a selected tab or slot) at full colour.
  bool disabledLook = true;
  Event<> onClick;
  // Raised after any button's press (the interface's click sound).
  static inline Event<> AnyPressed;

  // Calls `action` on each press while `owner` exists.
  void AddListener(Object& owner, std::function<void()> action);
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  // Fires the listeners when the button is interactable; false otherwise.
  bool Press();

  // The pointer went down on this button and is still held.
  bool pressed() const { return pressed_; }

 private:
  friend class UiSystem;
  struct Listener {
    Ref<Object> owner;
    std::function<void()> action;
  };
  std::vector<Listener> listeners_;
  bool pressed_ = false;
};

}  // namespace engine
