/*
 * Assembles the maze's objects and what depends on the rooms' extent or layers: the sea and the
 * navigation surface. BuildMazeScene only wires the grid and the level controller to each other;
 * the rooms come later, when the grid is initialised. PlaceWaterAround therefore has to run after
 * that, since it measures the active rooms.
 */
#include "game/scenes/MazeScene.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "game/data/LevelData.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/ColorRandomizer.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Tile.hpp"
#include "game/models/MazeModels.hpp"
#include "game/prefabs/MazePrefabs.hpp"
#include "game/scenes/Placement.hpp"

namespace game {

ColorRandomizer& AddColorRandomizer(engine::Scene& scene, const MazeContent& content) {
  auto& colors = scene.CreateObject("ColorRandomizer").AddComponent<ColorRandomizer>();
  colors._allTileColorSchemes = content.colors.tileSchemes;
  colors._allWallColorSchemes = content.colors.wallSchemes;
  colors._allDoorColorSchemes = content.colors.doorSchemes;
  return colors;
}

MazeSceneObjects BuildMazeScene(engine::Scene& scene, const MazeContent& content, bool withColors,
                                MazeRooms rooms) {
  // Has to come before the catalogue lookup below, which finds the room template by name.
  RegisterMazePrefabs(content);
  MazeSceneObjects out;
  engine::Scene::Batch batch(scene);
  out.level = &scene.CreateObject("LevelController").AddComponent<LevelController>();
  // Without colours `out.colors` stays null, so callers must check it before use.
  if (withColors) out.colors = &AddColorRandomizer(scene, content);
  engine::GameObject& maze = scene.CreateObject("Maze");
  out.grid = &scene.CreateObject("Grid", &maze.transform()).AddComponent<Grid>();
  out.grid->_tilePrefab =
      engine::PrefabCatalogue::Find(rooms == MazeRooms::Full ? "MazeRoom" : "MazeLayoutRoom");
  out.grid->_chanceOfErasingTile = content.settings.chanceOfErasingTile;
  out.grid->_tileReceiver = out.level;
  out.level->_grid = out.grid;
  return out;
}

std::pair<engine::Vec3, engine::Vec3> PlaceWaterAround(engine::Scene& scene, const Grid& grid) {
  std::vector<const Tile*> rooms;
  rooms.reserve(grid.allTiles.all().size());
  // Null entries may be passed on; the overload below skips them along with inactive rooms.
  for (const auto& t : grid.allTiles.all()) rooms.push_back(t.get());
  return PlaceWaterAround(scene, rooms, grid.w, grid.dr, true);
}

std::pair<engine::Vec3, engine::Vec3> PlaceWaterAround(engine::Scene& scene,
                                                       const std::vector<const Tile*>& rooms,
                                                       float w, float dr, bool hole) {
  // The bounds start inside out, so the first active room sets both corners. With no active room
  // lo.x stays above hi.x, and the check after the loop turns that into a zero-sized board at the
  // origin.
  engine::Vec3 lo(1e9f), hi(-1e9f);
  for (const Tile* t : rooms) {
    if (!t || !t->gameObject().activeInHierarchy()) continue;
    lo = glm::min(lo, t->transform().position());
    hi = glm::max(hi, t->transform().position());
  }
  if (lo.x > hi.x) lo = hi = engine::Vec3(0);
  const engine::Vec3 size = hi - lo, middle = (lo + hi) * 0.5f;
  // The plane reaches well past the board: a span of 40 between outer room centres gives 40 * 1.5
  // + 30 = 90. The hole value is half the span less half a room spacing, so 20 - 1 = 19 for w = 2.
  // The template is registered here because these sizes are known only now, and it must precede
  // the Place call.
  RegisterMazeWater(size.x * 1.5f + 30, size.z * 1.5f + 30, hole ? size.x * 0.5f - w * 0.5f : 0,
                    hole ? size.z * 0.5f - dr * 0.5f : 0);
  Place(scene, "Water", engine::Vec3(middle.x, -0.3f, middle.z));
  return {size, middle};
}

engine::NavMeshSurface& AddNavigationSurface(engine::Transform& parent, const LevelData& data,
                                             const MazeSettings& maze) {
  auto& surface = parent.gameObject()
                      .scene()
                      .CreateObject("Navigation", &parent)
                      .AddComponent<engine::NavMeshSurface>();
  surface.settings.agentRadius = data.navAgentRadius;
  surface.settings.agentHeight = data.navAgentHeight;
  surface.settings.cellSize = data.navCellSize;
  // The surface takes layer masks while the maze settings hold layer numbers, so layer 3 becomes 1
  // << 3 = 8.
  surface.settings.walkableLayers = 1u << maze.floorLayer;
  surface.settings.obstacleLayers = 1u << maze.wallLayer;
  return surface;
}

}  // namespace game
