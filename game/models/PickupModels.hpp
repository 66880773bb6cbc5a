// The seven pickups' low-poly models ("Pickup" + the power-up's name, slots:
// the main colour, a second colour) and the glowing ring they hover over
// ("PickupRing"), registered by name in the engine's MeshCatalogue.
#pragma once

#include <string>
#include <vector>

namespace game {

// Registers every pickup model (again, if called twice: the catalogue rebuilds).
void RegisterPickupModels();

// The power-ups' names, in the order of the power-up records.
const std::vector<std::string>& PickupNames();

}  // namespace game
