// The props' templates, registered in engine::PrefabCatalogue with their
// models: "Money" (tag "Money", a trigger; each copy is named after the
// amount it pays), the corner props "Crate", "Barrel" and "Plant" (tag
// "Prop", a trigger), the player's "ExitArrow", the sea around a maze
// ("Water", drawing the "WaterPlane" model the maze viewer registers for its
// board, with a "Water" trigger under it) and the model gallery's stand
// ("GalleryFloor").
#pragma once

namespace game {

void RegisterPropPrefabs();

}  // namespace game
