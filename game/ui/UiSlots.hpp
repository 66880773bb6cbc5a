// UiSlots: lays its children out at fixed spots, the first child at the
// first spot and so on (a row of stars), each of `size` canvas units,
// centred on its spot (offsets from the centre of this widget's rect).
// Children past the last spot stay where they are.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace game {

class UiSlots : public engine::Component {
 public:
  std::vector<engine::Vec2> spots;  // canvas units from the centre
  std::vector<engine::Vec2> sizes;  // one per spot

 protected:
  void LateUpdate() override;
};

}  // namespace game
