/*
 * Turns a screen size into a reference, a scale and a root rect, and keeps the canvas registered
 * with UiSystem while it is enabled.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>

#include "engine/core/Scene.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

Vec2 Canvas::Reference(Vec2 screenSize) const {
  const Vec2 r = referenceResolution;
  if (followOrientation && Portrait(screenSize) != Portrait(r)) return {r.y, r.x};
  return r;
}

float Canvas::ScaleFactor(Vec2 screenSize) const {
  const Vec2 r = Reference(screenSize);
  if (r.x <= 0 || r.y <= 0) return 1;
  const float s = std::min(screenSize.x / r.x, screenSize.y / r.y);
  return s > 0 ? s : 1;
}

UiRect Canvas::RootRect(Vec2 screenSize) const {
  // With a 1080 x 1920 reference, a 540 x 1200 screen scales by min(0.5, 0.625) = 0.5, giving 1080
  // x 2400 units.
  return UiRect{{0, 0}, screenSize / ScaleFactor(screenSize)};
}

void Canvas::OnEnable() {
  scene().GetSystem<UiSystem>().Register(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = scene().FindSystem<UiSystem>()) ui->Unregister(*this);
}

void Canvas::Update() {
  scene().GetSystem<UiSystem>().Route();
}

}  // namespace engine
