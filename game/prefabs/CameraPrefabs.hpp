// The camera rig's template, registered in engine::PrefabCatalogue as
// "CameraController": a CameraController with the designer values of
// data/camera/camera.json, its five virtual cameras as children
// ("OverViewCamera", "InGameCamera", "BossFightCamera", "ResultsCamera",
// "MainMenuCamera"; the in-game and boss-fight ones with the "Shake" noise
// profile at gain 0), and a "MainCamera" render camera. Placing it gives the scene's camera
// brain the blends of data/camera/blends.json.
//
// "CameraShake": a CameraShake with the five shakes of
// data/camera/shake.json; the scene gives it the rig's in-game camera and
// the boss-fight camera to shake with it.
#pragma once

namespace game {

// Loads the rig's data first: throws a DataError naming the file and the
// field when camera.json or shake.json is wrong. A wrong blends.json or
// noise profile logs its line and leaves the default blends or no shake.
void RegisterCameraPrefabs();

}  // namespace game
