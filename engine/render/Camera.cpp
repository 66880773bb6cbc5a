/*
 * Builds render views from the object's pose and lens fields, and reports the camera to the
 * RenderWorld as it is enabled and disabled.
 */
#include "engine/render/Camera.hpp"

#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/RenderWorld.hpp"

namespace engine {

RenderView Camera::view() const {
  RenderView v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClip;
  v.farClip = farClip;
  return v;
}

void Camera::OnEnable() { scene().GetSystem<RenderWorld>().SetMainCamera(this); }

void Camera::OnDisable() {
  // The scene may have no RenderWorld at this point, hence the null check.
  if (auto* world = scene().FindSystem<RenderWorld>()) world->ClearMainCamera(this);
}

}  // namespace engine
