// The characters' templates, registered in engine::PrefabCatalogue with
// their models: "Player" (the default skin), one per skin of data/art.json
// under its display name ("Runner", "Ninja", ..., PlayerSkinPrefab),
// and one per named look of the art's 'characters' ("Guard", the heavier
// "Brute", the lighter "Sentry", "Hostage", "Boss"): a character's body
// (CharacterRig) at rest in its idle pose. Every look of kind Guard is a
// guard (tag "NPC", the npc layer, a capsule sized to the look). The player
// templates are assembled as game/prefabs/PlayerAssembly.hpp says, from
// data/player; registering them registers the effect and add-on templates
// they carry, and the boss's arena (game/prefabs/BossAssembly.hpp).
#pragma once

#include <string>

#include "game/data/TemplateRoles.hpp"  // PlayerSkinPrefab

namespace game {

void RegisterCharacterPrefabs();

}  // namespace game
