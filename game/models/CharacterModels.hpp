// The characters' low-poly parts, built in code and registered by name in
// the engine's MeshCatalogue, posed by CharacterRig: torsos, head, arms and
// legs, the player's headgear and backpack, the guards' helmet, baton and
// vision cone, the boss's spikes and gauntlets ("BossFist"), the hostages'
// ball and chain, and the alert mark. Material slots are listed beside each model; a renderer gives
// one material per slot.
#pragma once

namespace game {

// Registers every character model (again, if called twice: the catalogue rebuilds).
void RegisterCharacterModels();

}  // namespace game
