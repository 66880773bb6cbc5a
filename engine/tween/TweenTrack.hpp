// Internal: what a tween animates. Begin reads the start value; Apply writes
// the value at a progress (`eased` from the ease curve, `linear` before it).
#pragma once

namespace engine::detail {

struct TweenTrack {
  virtual ~TweenTrack() = default;
  virtual void Begin() = 0;
  virtual void Apply(float eased, float linear) = 0;
};

}  // namespace engine::detail
