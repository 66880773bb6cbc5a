#include "game/scenes/MazeScene.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/ColorRandomizer.hpp"
#include "game/maze/Grid.hpp"
#include "game/prefabs/MazePrefabs.hpp"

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

}  // namespace game
