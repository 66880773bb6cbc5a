#include "game/scenes/MazeScene.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/ColorRandomizer.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Tile.hpp"
#include "game/models/MazeModels.hpp"
#include "game/prefabs/MazePrefabs.hpp"
#include "game/scenes/Placement.hpp"

namespace game {

MazeSceneObjects BuildMazeScene(engine::Scene& scene, const MazeContent& content, bool withColors,
                                MazeRooms rooms) {
  RegisterMazePrefabs(content);
  MazeSceneObjects out;
  engine::Scene::Batch batch(scene);
  out.level = &scene.CreateObject("LevelController").AddComponent<LevelController>();
  if (withColors) {
    out.colors = &scene.CreateObject("ColorRandomizer").AddComponent<ColorRandomizer>();
    out.colors->_allTileColorSchemes = content.colors.tileSchemes;
    out.colors->_allWallColorSchemes = content.colors.wallSchemes;
    out.colors->_allDoorColorSchemes = content.colors.doorSchemes;
  }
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
  engine::Vec3 lo(1e9f), hi(-1e9f);
  for (const auto& t : grid.allTiles.all()) {
    if (!t || !t->gameObject().activeInHierarchy()) continue;
    lo = glm::min(lo, t->transform().position());
    hi = glm::max(hi, t->transform().position());
  }
  if (lo.x > hi.x) lo = hi = engine::Vec3(0);
  const engine::Vec3 size = hi - lo, middle = (lo + hi) * 0.5f;
  RegisterMazeWater(size.x * 1.5f + 30, size.z * 1.5f + 30, size.x * 0.5f - grid.w * 0.5f,
                    size.z * 0.5f - grid.dr * 0.5f);
  Place(scene, "Water", engine::Vec3(middle.x, -0.3f, middle.z));
  return {size, middle};
}

}  // namespace game
