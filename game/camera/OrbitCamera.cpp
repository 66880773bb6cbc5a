/*
 * Turns the orbit's angle and elevation into a position around the centre, and advances the angle
 * by game time after the frame's updates.
 */
#include "game/camera/OrbitCamera.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace game {

void OrbitCamera::Place() {
  const float a = angle * engine::kDeg2Rad, e = elevation * engine::kDeg2Rad;
  const engine::Vec3 back(-std::sin(a) * std::cos(e), std::sin(e), -std::cos(a) * std::cos(e));
  transform().SetPosition(center + back * distance);
  transform().LookAt(center);
}

void OrbitCamera::LateUpdate() {
  // Wrapping at 360 keeps the float small, so small steps stay precise.
  angle = std::fmod(angle + degreesPerSecond * engine::Time::deltaTime(), 360.0f);
  Place();
}

}  // namespace game
