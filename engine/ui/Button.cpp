/*
 * Runs a press in a fixed order: the owned listeners, then onClick, then the shared AnyPressed.
 */
#include "engine/ui/Button.hpp"

#include <utility>

namespace engine {

void Button::AddListener(Object& owner, std::function<void()> action) {
  listeners_.push_back({Ref<Object>(&owner), std::move(action)});
}

bool Button::Press() {
  if (!interactable) return false;
  // A listener may add or remove listeners.
  const std::vector<Listener> calls = listeners_;
  for (const Listener& l : calls) {
    // Tested at each call, as an earlier listener may have destroyed this owner.
    if (l.owner) l.action();
  }
  std::erase_if(listeners_, [](const Listener& l) { return !l.owner; });
  onClick.Invoke();
  AnyPressed.Invoke();
  return true;
}

}  // namespace engine
