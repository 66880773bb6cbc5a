// The maze part of a scene: a level controller, a colour randomizer and the
// grid under its parent node "Maze", wired together (the grid reports its
// rooms to the level controller). Shared by the maze viewer, the maze tool,
// the tests and the benchmarks.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {
class NavMeshSurface;
class Scene;
class Transform;
}  // namespace engine

namespace game {

class ColorRandomizer;
class Grid;
class LevelController;
class Tile;
struct LevelData;
struct MazeContent;
struct MazeSettings;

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

// The colour randomizer with the schemes of `content`.
ColorRandomizer& AddColorRandomizer(engine::Scene& scene, const MazeContent& content);

// Creates them in `scene` from `content` (the maze's prefabs registered on
// the way). `withColors` false leaves the rooms with their templates' own
// materials.
MazeSceneObjects BuildMazeScene(engine::Scene& scene, const MazeContent& content,
                                bool withColors = true, MazeRooms rooms = MazeRooms::Full);

// The sea around the generated board of `grid`, with a hole under its rooms
// (the "Water" template, its plane sized to the board). Returns the size and
// the middle of the board's active rooms' centres.
std::pair<engine::Vec3, engine::Vec3> PlaceWaterAround(engine::Scene& scene, const Grid& grid);
// The sea under and around the active rooms of `rooms` (`w` apart in a row,
// `dr` between rows); `hole` cuts the plane under them, as for a whole board.
std::pair<engine::Vec3, engine::Vec3> PlaceWaterAround(engine::Scene& scene,
                                                       const std::vector<const Tile*>& rooms,
                                                       float w, float dr, bool hole);

// The navigation surface under `parent`, over the maze's floors and around
// its walls, with the level's agent and cell sizes.
engine::NavMeshSurface& AddNavigationSurface(engine::Transform& parent, const LevelData& data,
                                             const MazeSettings& maze);

}  // namespace game
