// The game's own low-poly models, built in code and registered by name in
// the engine's MeshCatalogue: character parts (posed by CharacterRig), the
// guards' vision cone, ball and chain, the seven pickups ("Pickup" + the
// power-up's name), money, corner props, and the exit arrow.
// Material slots are listed beside each model; a renderer gives one
// material per slot.
#pragma once

#include <string>
#include <vector>

namespace game {

// Registers every model (again, if called twice: the catalogue rebuilds).
void RegisterModels();

// The power-ups' names, in the order of the power-up records.
const std::vector<std::string>& PickupNames();

}  // namespace game
