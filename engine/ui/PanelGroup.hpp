// PanelGroup: a group of widgets (this object and everything under it) with
// one opacity and two switches. Nested groups multiply their opacities and
// both switches must be on all the way up.
#pragma once

#include "engine/core/Component.hpp"

namespace engine {

class PanelGroup final : public Component {
 public:
  float alpha = 1;            // opacity, 0 (invisible) to 1
  bool blocksTouches = true;  // its widgets can take presses
  bool interactable = true;   // its buttons respond
};

}  // namespace engine
