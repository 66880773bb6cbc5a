/*
 * Bobs and spins its object around the local position it had at Start.
 */
#include "game/level/Hover.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace game {

void Hover::Start() {
  rest_ = transform().localPosition();
}

void Hover::Update() {
  time_ += engine::Time::deltaTime();
  // With period 1.6 and phase 0, the top comes at 0.4 s, a quarter turn of the sine.
  const float bob = std::sin((time_ + phase) / period * engine::kPi * 2) * height;
  transform().SetLocalPosition(rest_ + engine::Vec3(0, bob, 0));
  transform().SetLocalEulerAngles({0, std::fmod((time_ + phase) * degreesPerSecond, 360.0f), 0});
}

}  // namespace game
