#include "game/ui/PopIn.hpp"

#include "engine/core/Transform.hpp"
#include "engine/tween/Tweens.hpp"

namespace game {

void PopIn::Start() {
  const engine::Vec3 scale = transform().localScale();
  transform().SetLocalScale(scale * startScale);
  engine::Tweens::DoScale(transform(), scale, duration).SetEase(engine::Ease::OutBack);
}

}  // namespace game
