// The maze part of a scene: a level controller, a colour randomizer and the
// grid under its parent node "Maze", wired together (the grid reports its
// rooms to the level controller). Shared by the maze viewer, the maze tool,
// the tests and the benchmarks.
#pragma once

#include <utility>

#include "engine/core/Math.hpp"

namespace engine {
class Scene;
}

namespace game {

class ColorRandomizer;
class Grid;
class LevelController;
struct MazeContent;

struct MazeSceneObjects {
  LevelController* level = nullptr;
  ColorRandomizer* colors = nullptr;
  Grid* grid = nullptr;
};

// What the grid's rooms hold: all a level shows, or only what lays the maze
// out and settles its shared edges ("MazeLayoutRoom": the same rooms, main
// path, lists and merge, without floors, walls, points or add-ons), for
// tools that read the layout alone.
enum class MazeRooms { Full, Layout };

// Creates them in `scene` from `content` (the maze's prefabs registered on
// the way). `withColors` false leaves the rooms with their templates' own
// materials.
MazeSceneObjects BuildMazeScene(engine::Scene& scene, const MazeContent& content,
                                bool withColors = true, MazeRooms rooms = MazeRooms::Full);

// The sea around the generated board of `grid`, with a hole under its rooms
// (the "Water" template, its plane sized to the board). Returns the size and
// the middle of the board's active rooms' centres.
std::pair<engine::Vec3, engine::Vec3> PlaceWaterAround(engine::Scene& scene, const Grid& grid);

}  // namespace game
