// Small looping motions of the scene's show pieces, in game time.
//   OrbitCamera: circles a point at a fixed height, looking at it.
//   Hover: spins about the vertical axis and bobs (pickups, the exit arrow).
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace game {

class OrbitCamera : public engine::Component {
 public:
  engine::Vec3 center{0, 0, 0};
  float distance = 20;      // units from the centre, along the view
  float elevation = 55;     // degrees above the horizon
  float angle = 0;          // degrees about y; 0 looks along +z
  float degreesPerSecond = 4;

  // Places the camera for the current angle.
  void Place();

 protected:
  void Start() override { Place(); }
  void LateUpdate() override;
};

class Hover : public engine::Component {
 public:
  float degreesPerSecond = 90;
  float height = 0.06f;   // units of bob either side of the rest height
  float period = 1.6f;    // seconds per bob
  float phase = 0;        // seconds

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vec3 rest_{0, 0, 0};
  float time_ = 0;
};

}  // namespace game
