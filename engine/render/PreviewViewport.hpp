// PreviewViewport: a small 3-D view drawn over the interface (a store's
// turning model): the objects on one layer, seen from the `eye` object,
// drawn into the screen rect of this object's widget (its RectTransform
// under a Canvas), over the widgets already drawn there. While a preview is
// live its layer is left out of the scene's main view. Plain data: works
// headless; the renderer reads it after the interface.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/RenderView.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

class GameObject;

class PreviewViewport : public Component {
 public:
  int layer = 30;          // 0..31: the objects this view draws, and only it
  Ref<GameObject> eye;     // the point of view: its world pose, looking along +z
  float fieldOfView = 30;  // vertical, degrees
  float nearClip = 0.05f;  // units
  float farClip = 60;      // units

  // The view from the eye (the default view when the eye is gone).
  RenderView view() const;
  // The widget's rect in screen pixels for a screen of `screenSize`
  // (nullopt when it is not under a canvas or has no area).
  std::optional<UiRect> ScreenRect(Vec2 screenSize) const;
  std::uint32_t layerMask() const { return 1u << (std::uint32_t(layer) & 31u); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderWorld;
  int renderSlot_ = -1;  // place in the scene's RenderWorld list
};

}  // namespace engine
