/*
 * Places a small 3-D view on the interface: the eye object supplies the pose, the widget's
 * placement supplies the rectangle, and RenderWorld lists the preview while it is enabled.
 */
#include "engine/render/PreviewViewport.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

RenderView PreviewViewport::view() const {
  RenderView v;
  if (const GameObject* from = eye.get()) {
    v.position = from->transform().position();
    v.rotation = from->transform().rotation();
  }
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClip;
  v.farClip = farClip;
  return v;
}

std::optional<UiRect> PreviewViewport::ScreenRect(Vec2 screenSize) const {
  const auto placed = UiSystem::Place(gameObject(), screenSize);
  // A side shorter than one unit counts as no area, so the caller skips the preview.
  if (!placed || placed->rect.size.x < 1 || placed->rect.size.y < 1) return std::nullopt;
  return placed->rect;
}

void PreviewViewport::OnEnable() { scene().GetSystem<RenderWorld>().Add(*this); }

void PreviewViewport::OnDisable() {
  if (auto* world = scene().FindSystem<RenderWorld>()) world->Remove(*this);
}

}  // namespace engine
