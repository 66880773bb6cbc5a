/*
 * Each tween reads and writes its widget through a Ref captured by value, so once the widget is
 * gone the getter gives 0 and the setter does nothing.
 */
#include "engine/ui/UiTweens.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/PanelGroup.hpp"

namespace engine {

Tween& DoFade(PanelGroup& group, float endOpacity, float duration) {
  Ref<PanelGroup> g(&group);
  return Tweens::DoFade(
             group.scene(), [g] { return g ? g->alpha : 0.0f; },
             [g](float v) {
               if (g) g->alpha = v;
             },
             endOpacity, duration)
      .SetTarget(&group.gameObject());
}

Tween& DoFillAmount(Image& image, float end, float duration) {
  Ref<Image> i(&image);
  return Tweens::To<float>(
             image.scene(), [i] { return i ? i->fillAmount() : 0.0f; },
             [i](float v) {
               if (i) i->SetFillAmount(v);
             },
             std::clamp(end, 0.0f, 1.0f), duration)
      .SetTarget(&image.gameObject());
}

}  // namespace engine
