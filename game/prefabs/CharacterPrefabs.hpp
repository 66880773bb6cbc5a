// The characters' templates, registered in engine::PrefabCatalogue with
// their models: "Player" (the default skin), "PlayerSkin0" to
// "PlayerSkin<n - 1>" (the store's skins in store order, data/art.json),
// and one per named look of the art's 'characters' ("Guard", "Hostage",
// "Boss"): a character's body (CharacterRig) at rest in its idle pose.
#pragma once

#include <string>

namespace game {

void RegisterCharacterPrefabs();

// The template name of skin `index` (of the first skin for an index out of range).
std::string PlayerSkinPrefab(int index);

}  // namespace game
