// OrbitCamera: circles a point at a fixed height and distance, looking at
// it, a few degrees a second of game time (the maze viewer's camera).
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace game {

class OrbitCamera : public engine::Component {
 public:
  engine::Vec3 center{0, 0, 0};
  float distance = 20;   // units from the centre, along the view
  float elevation = 55;  // degrees above the horizon
  float angle = 0;       // degrees about y; 0 looks along +z
  float degreesPerSecond = 4;

  // Places the camera for the current angle.
  void Place();

 protected:
  void Start() override { Place(); }
  void LateUpdate() override;
};

}  // namespace game
