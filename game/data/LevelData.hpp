// Designer data of the level controller (data/level/level.json): the
// templates it places, how it furnishes the rooms, how freed hostages move
// and how the navigation mesh is built. Template names resolve against the
// registered templates, so those must be registered first; a bad file
// throws DataError with one line naming the file, the field and what was
// expected.
#pragma once

#include <string>
#include <vector>

#include "engine/core/DataReader.hpp"

namespace engine {
struct Prefab;
}

namespace game {

struct LevelData {
  // One template per costume, in unlock order.
  std::vector<const engine::Prefab*> playerPrefabs;
  std::vector<const engine::Prefab*> npcPrefabs;
  std::vector<const engine::Prefab*> enemyPrefabs;
  std::vector<const engine::Prefab*> powerUpPrefabs;
  std::vector<const engine::Prefab*> cornerProps;
  const engine::Prefab* exitArrowPrefab = nullptr;
  bool NPCIndependency = false;
  float maximumPropsPerTile = 0;  // a fraction rounds up
  // The navigation mesh over the maze.
  float navAgentRadius = 0;
  float navAgentHeight = 0;
  float navCellSize = 0;
};

// data/level/level.json in the asset folder.
std::string LevelDataPath();
LevelData LoadLevelData(const std::string& path);

}  // namespace game
