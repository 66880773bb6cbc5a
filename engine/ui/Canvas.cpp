#include "engine/ui/Canvas.hpp"

#include <algorithm>

#include "engine/core/Scene.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

float Canvas::ScaleFactor(Vec2 screenSize) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float s =
      std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
  return s > 0 ? s : 1;
}

UiRect Canvas::RootRect(Vec2 screenSize) const {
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
