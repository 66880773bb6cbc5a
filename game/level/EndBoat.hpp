// EndBoat: the boat at the exit; each call sends one object with a hop to
// the next free place, in list order, until none is left.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
}

namespace game {

class EndBoat : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> _emptySpots;  // designer

  // Jumps `_object` (expected without a parent) to the first free place.
  void AssignToSpot(engine::GameObject& _object);
};

}  // namespace game
