// The pickups' templates, registered in engine::PrefabCatalogue with their
// models: "Pickup" + the power-up's name (PickupNames()), each its model
// hovering over a glowing ring ("Item", "Ring") with a soft shadow; the
// pickups bob out of step with one another.
#pragma once

namespace game {

void RegisterPickupPrefabs();

}  // namespace game
