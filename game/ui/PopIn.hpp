// PopIn: a widget that grows in from `startScale` to its own scale with a
// small overshoot each time it is switched on (a results star, a panel).
// `unscaled` panels pop in while the game is paused. With reduced motion it
// simply appears.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace game {

class PopIn : public engine::Component {
 public:
  float startScale = 0.2f;
  float duration = 0.3f;  // seconds
  bool unscaled = false;  // counts real time, not game time

 protected:
  void OnEnable() override;

 private:
  bool measured_ = false;
  engine::Vec3 scale_{1, 1, 1};  // its own scale, the end of the pop
};

}  // namespace game
