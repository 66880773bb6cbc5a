/*
 * Both motions recompute the whole position from an angle or a clock, so the bob cannot drift from
 * the rest position recorded at the start.
 */
#include "game/content/ShowcaseMotion.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace game {

void OrbitCamera::Place() {
  const float a = angle * engine::kDeg2Rad, e = elevation * engine::kDeg2Rad;
  // At angle 0 and elevation 0 this is (0, 0, -1), which puts the camera on the -z side, looking
  // along +z.
  const engine::Vec3 back(-std::sin(a) * std::cos(e), std::sin(e), -std::cos(a) * std::cos(e));
  transform().SetPosition(center + back * distance);
  transform().LookAt(center);
}

void OrbitCamera::LateUpdate() {
  angle = std::fmod(angle + degreesPerSecond * engine::Time::deltaTime(), 360.0f);
  Place();
}

void Hover::Start() { rest_ = transform().localPosition(); }

void Hover::Update() {
  time_ += engine::Time::deltaTime();
  const float bob = std::sin((time_ + phase) / period * engine::kPi * 2) * height;
  transform().SetLocalPosition(rest_ + engine::Vec3(0, bob, 0));
  transform().SetLocalEulerAngles({0, std::fmod((time_ + phase) * degreesPerSecond, 360.0f), 0});
}

}  // namespace game
