/*
 * Starts a scale tween at Start, peaking at the widget's own starting scale times `peak`.
 */
#include "game/ui/UiPulse.hpp"

#include "engine/core/Transform.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/session/PlayerSettings.hpp"

namespace game {

void UiPulse::Start() {
  if (PlayerSettings::ReducedMotion()) return;
  engine::Tweens::DoPulseScale(transform(), transform().localScale() * peak, halfCycle);
}

}  // namespace game
