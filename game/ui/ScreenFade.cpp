#include "game/ui/ScreenFade.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/session/PlayerSettings.hpp"

namespace game {

void ScreenFade::OnEnable() {
  auto* group = GetComponent<engine::PanelGroup>();
  if (!group) return;
  group->alpha = 0;
  // Reduced motion: a short fade, over well before the scene reloads.
  engine::DoFade(*group, opacity, PlayerSettings::ReducedMotion() ? duration / 3 : duration);
}

}  // namespace game
