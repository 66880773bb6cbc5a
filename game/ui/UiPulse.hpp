// UiPulse: a widget that gently grows and shrinks for as long as it lives
// (the main menu's start button); still with reduced motion.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class UiPulse : public engine::Component {
 public:
  float peak = 1.06f;      // scale at the top of the pulse
  float halfCycle = 0.7f;  // seconds to grow (and to shrink)

 protected:
  void Start() override;
};

}  // namespace game
