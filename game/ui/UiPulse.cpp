#include "game/ui/UiPulse.hpp"

#include "engine/core/Transform.hpp"
#include "engine/tween/Tweens.hpp"

namespace game {

void UiPulse::Start() {
  engine::Tweens::DoPulseScale(transform(), transform().localScale() * peak, halfCycle);
}

}  // namespace game
