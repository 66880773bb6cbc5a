// The props' templates, registered in engine::PrefabCatalogue with their
// models: "Money", the corner props "Crate", "Barrel" and "Plant", the
// player's "ExitArrow", the sea around a maze ("Water", drawing the
// "WaterPlane" model the maze viewer registers for its board) and the model
// gallery's stand ("GalleryFloor").
#pragma once

namespace game {

void RegisterPropPrefabs();

}  // namespace game
