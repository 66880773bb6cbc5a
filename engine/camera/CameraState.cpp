/*
 * Mixes two camera poses; the ends return whole copies, free of rounding. Fields of view 60 and 40
 * at t = 0.25 give 55.
 */
#include "engine/camera/CameraState.hpp"

#include <algorithm>

namespace engine {

CameraState Blend(const CameraState& a, const CameraState& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t <= 0) return a;
  if (t >= 1) return b;
  CameraState out;
  out.position = a.position * (1 - t) + b.position * t;
  out.rotation = Slerp(a.rotation, b.rotation, t);
  out.fieldOfView = a.fieldOfView * (1 - t) + b.fieldOfView * t;
  return out;
}

}  // namespace engine
