/*
 * Pairs children with `spots` and `sizes` by index on every LateUpdate, stopping at the shorter
 * list.
 */
#include "game/ui/UiSlots.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

void UiSlots::LateUpdate() {
  std::size_t i = 0;
  for (engine::Transform* child : transform().children()) {
    if (i >= spots.size() || i >= sizes.size()) break;
    if (auto* rt = child->gameObject().GetComponent<engine::RectTransform>())
      rt->Place({0.5f, 0.5f}, sizes[i], spots[i]);
    // A child without a RectTransform still uses up its spot.
    ++i;
  }
}

}  // namespace game
