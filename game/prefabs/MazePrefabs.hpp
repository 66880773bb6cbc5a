// The maze's object templates, built from its designer data and registered
// in engine::PrefabCatalogue: "MazeRoom" (a Tile with its floor, six sides
// and named points), "MazeEntrance", "MazeExit" and "WallBreakFX".
#pragma once

namespace engine {
class Scene;
}

namespace game {

class ColorRandomizer;
class Grid;
class LevelController;
struct MazeContent;

// Registers the maze's models and templates (again, if called again), and
// sets the maze's pairs in the layer collision table. Throws a DataError when
// the door animator asset is missing or lacks the door's parameters.
void RegisterMazeTemplates(const MazeContent& content);

// The controllers a maze needs in a scene: a level controller, a colour
// randomizer and the grid under its parent node "Maze".
struct MazeSceneObjects {
  LevelController* level = nullptr;
  ColorRandomizer* colors = nullptr;
  Grid* grid = nullptr;
};
// Creates them in `scene` from `content` (templates registered on the way).
// `withColors` false leaves the rooms with their templates' own materials.
MazeSceneObjects BuildMazeScene(engine::Scene& scene, const MazeContent& content,
                                bool withColors = true);

}  // namespace game
