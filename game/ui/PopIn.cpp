/*
 * Replays a scale tween from a remembered full size at each enable.
 */
#include "game/ui/PopIn.hpp"

#include "engine/core/Transform.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/session/PlayerSettings.hpp"

namespace game {

void PopIn::OnEnable() {
  // Measured only once, because a later enable may find the scale part way through a pop.
  if (!measured_) {
    scale_ = transform().localScale();
    measured_ = true;
  }
  engine::Tweens::Kill(gameObject());
  transform().SetLocalScale(scale_);
  if (PlayerSettings::ReducedMotion()) return;
  transform().SetLocalScale(scale_ * startScale);
  engine::Tweens::DoScale(transform(), scale_, duration)
      .SetEase(engine::Ease::OutBack)
      .SetUnscaled(unscaled);
}

}  // namespace game
