// Low-poly props registered by name in the engine's MeshCatalogue: money,
// the corner props ("Crate", "Barrel", "Plant"; slots: body, trim) and the
// exit arrow, and the model gallery's stand ("GalleryFloor").
#pragma once

namespace game {

// Registers every prop model (again, if called twice: the catalogue rebuilds).
void RegisterPropModels();

}  // namespace game
