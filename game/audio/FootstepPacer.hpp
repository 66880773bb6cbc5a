// FootstepPacer: when the next footstep falls, from the distance walked.
// One step every `stride` world units; standing (below the minimum speed)
// resets it so that the first step comes soon after setting off.
#pragma once

#include "game/data/SoundData.hpp"

namespace game {

class FootstepPacer {
 public:
  // The share of a stride already walked when setting off.
  static constexpr float kHeadStart = 0.6f;

  // Moves on by `seconds` at `speed` (world units a second); true when a
  // step sounds now (at most one a call).
  bool Advance(const FootstepData& steps, float speed, float seconds) {
    if (speed < steps.minimumSpeed) {
      _walked = steps.stride * kHeadStart;
      return false;
    }
    _walked += speed * seconds;
    if (_walked < steps.stride) return false;
    _walked -= steps.stride;
    if (_walked >= steps.stride) _walked = 0;  // a long frame: one step, not a burst
    return true;
  }

 private:
  float _walked = 0;  // world units since the last step
};

}  // namespace game
