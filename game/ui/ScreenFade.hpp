// ScreenFade: each time its object is switched on, the panel group on it
// fades from clear to `opacity` over `duration` seconds (the closing
// transition before the next level).
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class ScreenFade : public engine::Component {
 public:
  float opacity = 1;
  float duration = 0.9f;  // seconds of game time

 protected:
  void OnEnable() override;
};

}  // namespace game
