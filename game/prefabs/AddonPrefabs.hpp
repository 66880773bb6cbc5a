// The power-ups' add-on templates, registered in engine::PrefabCatalogue:
// visuals only (no colliders or tags), built round the player's origin and
// facing +z, to be made children of the player and switched on by a
// power-up. "SmasherAddon": boxing gloves held up in front ("GloveL",
// "GloveR"). "SuperSoakerAddon": a water gun in the right hand ("Gun") with
// a forward (+z) jet of water at its muzzle ("Spray", a ParticleSystem).
// "ShapeshifterAddon": a bush costume round the body ("Bush").
#pragma once

namespace game {

void RegisterAddonPrefabs();

}  // namespace game
