// The power-ups' add-on models, built in code and registered by name in the
// engine's MeshCatalogue: "BoxingGlove" (slots: glove, cuff), "WaterGun"
// (body, tank, nozzle; the barrel along +z, its muzzle at kWaterGunMuzzle)
// and "BushCostume" (leaves, darker leaves; round a body standing at the
// origin). Sized for the character rig.
#pragma once

#include "engine/core/Math.hpp"

namespace game {

inline constexpr engine::Vec3 kWaterGunMuzzle{0, 0.03f, 0.3f};

void RegisterAddonModels();

}  // namespace game
