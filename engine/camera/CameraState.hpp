// CameraState: the pose and lens the renderer draws from.
#pragma once

#include "engine/core/Math.hpp"

namespace engine {

struct CameraState {
  Vec3 position{0, 1, -10};   // world units
  Quat rotation{1, 0, 0, 0};  // looks along its local +z
  float fieldOfView = 60;     // vertical, degrees
};

// `a` at t = 0 and `b` at t = 1 exactly; rotation by spherical
// interpolation. t is clamped to [0, 1].
CameraState Blend(const CameraState& a, const CameraState& b, float t);

}  // namespace engine
