// The screens' templates, registered in engine::PrefabCatalogue: "HUD", the
// heads-up display as a level starts (a Hud with the level, the rescued
// hostages and the money, the hint to drag, and the joystick, drawn while
// dragging).
#pragma once

namespace game {

void RegisterScreenPrefabs();

}  // namespace game
