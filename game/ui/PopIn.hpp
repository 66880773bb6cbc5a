// PopIn: a widget that grows in from `startScale` to its own scale with a
// small overshoot when it first appears (a star on the results screen).
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class PopIn : public engine::Component {
 public:
  float startScale = 0.2f;
  float duration = 0.3f;  // seconds

 protected:
  void Start() override;
};

}  // namespace game
