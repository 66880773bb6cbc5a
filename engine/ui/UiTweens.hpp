// Tweens of widget values. Like the transform tweens they belong to the
// widget's GameObject: Tweens::Kill(object) stops them, and they stop
// silently when the object is destroyed. A widget destroyed on its own is
// no longer written to.
//
//   DoFade(tutorialGroup, 0, 1.5f).OnComplete([this] { gameObject().SetActive(false); });
#pragma once

#include "engine/tween/Tween.hpp"

namespace engine {

class Image;
class PanelGroup;

// The group's opacity to `endOpacity` (clamped to [0, 1]) over `duration`
// seconds of game time.
Tween& DoFade(PanelGroup& group, float endOpacity, float duration);
// The image's fill amount to `end` (clamped to [0, 1]).
Tween& DoFillAmount(Image& image, float end, float duration);

}  // namespace engine
