// Turntable: turns a preview model slowly about the vertical axis, or, with
// a radius, runs it round a circle about its starting point facing the way
// it goes (a trail shows behind it). Game time; idle while inactive.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace game {

class Turntable : public engine::Component {
 public:
  float degreesPerSecond = 30;  // clockwise seen from above
  float radius = 0;             // units; 0 turns in place

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Vec3 center_{0};
  float angle_ = 0;  // degrees
};

}  // namespace game
