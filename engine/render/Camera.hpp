// Camera: a scene object's point of view for the renderer, used when the
// scene has no camera brain driving the view. The most recently enabled
// camera of a scene is its main camera.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/render/RenderView.hpp"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;   // units
  float farClip = 150;     // units

  // The view from this object's world pose.
  RenderView view() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
