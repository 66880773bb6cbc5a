#include "game/ui/Turntable.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace game {

void Turntable::Awake() {
  center_ = transform().localPosition();
  angle_ = engine::EulerAngles(transform().localRotation()).y;
}

void Turntable::Update() {
  angle_ = std::fmod(angle_ + degreesPerSecond * engine::Time::deltaTime(), 360.0f);
  const engine::Quat turn = engine::Euler(engine::Vec3(0, angle_, 0));
  if (radius <= 0) {
    transform().SetLocalRotation(turn);
    return;
  }
  // On the circle, the way round is the local +x of the angle's turn.
  const float a = glm::radians(angle_);
  const engine::Vec3 offset(-std::cos(a) * radius, 0, std::sin(a) * radius);
  transform().SetLocalPositionAndRotation(center_ + offset, turn);
}

}  // namespace game
