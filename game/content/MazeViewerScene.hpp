// The maze viewer: a generated maze with its characters, pickups and props,
// seen by a slowly orbiting camera from a high three-quarter view. Used by
// `hexcape --scene maze`, the render test, the screenshots and the render
// benchmark.
#pragma once

namespace engine {
class Scene;
}

namespace game {

struct MazeViewerOptions {
  int columns = 14;      // rooms from entrance to exit
  int rows = 6;          // rooms across
  bool populate = true;  // characters, pickups, props
  bool hud = true;       // the level's heads-up display
  bool lamps = true;
  bool alarm = false;    // lamps lit
  float fieldOfView = 40;            // degrees, vertical
  float cameraDistance = 0;          // units; 0 fits the board
  float cameraElevation = 52;        // degrees above the horizon
  float cameraAngle = 0;             // degrees about y at the start; 0 looks along +z
  float orbitDegreesPerSecond = 3;
};

void BuildMazeViewerScene(engine::Scene& scene, const MazeViewerOptions& options = {});

}  // namespace game
