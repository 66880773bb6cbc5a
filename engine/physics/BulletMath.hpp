// Conversions between the engine's vectors and Bullet's, and the small
// lengths the physics code compares against. Internal to engine/physics.
#pragma once

#include <LinearMath/btVector3.h>

#include "engine/core/Math.hpp"

namespace engine::detail {

inline btVector3 Bt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vec3 Gl(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}

// Lengths (and squared lengths) below this count as zero.
inline constexpr float kTiny = 1e-6f;
// No shape is thinner than this on any axis.
inline constexpr float kMinExtent = 1e-4f;

}  // namespace engine::detail
