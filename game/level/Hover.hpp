// Hover: spins an object about the vertical axis and bobs it about its rest
// height, in game time (pickups, the exit arrow).
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace game {

class Hover : public engine::Component {
 public:
  float degreesPerSecond = 90;
  float height = 0.06f;  // units of bob either side of the rest height
  float period = 1.6f;   // seconds per bob
  float phase = 0;       // seconds

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vec3 rest_{0, 0, 0};
  float time_ = 0;
};

}  // namespace game
