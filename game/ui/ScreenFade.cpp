#include "game/ui/ScreenFade.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/UiTweens.hpp"

namespace game {

void ScreenFade::OnEnable() {
  auto* group = GetComponent<engine::PanelGroup>();
  if (!group) return;
  group->alpha = 0;
  engine::DoFade(*group, opacity, duration);
}

}  // namespace game
