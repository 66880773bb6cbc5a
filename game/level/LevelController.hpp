// LevelController: the keeper of one level's population and level-wide
// rules. For now it holds what the maze fills in: the four tile lists and
// the entrance and exit rooms.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace game {

class Grid;
class Tile;

class LevelController : public engine::Component {
 public:
  // The level controller of the current scene; reads none once destroyed.
  static inline engine::Ref<LevelController> levelSingleton;

  engine::Ref<Grid> _grid;  // designer

  // Rooms still free of props, of entities and of guards, and rooms a
  // wandering guard may walk to. Filled by the maze while it is generated.
  std::vector<engine::Ref<Tile>> _tilesWithoutEnemies;
  std::vector<engine::Ref<Tile>> _tilesWithoutEntities;
  std::vector<engine::Ref<Tile>> _tilesWithoutProps;
  std::vector<engine::Ref<Tile>> _wanderableTiles;
  engine::Ref<Tile> _currentEntrance;
  engine::Ref<Tile> _currentExit;

 protected:
  void Awake() override;
};

// Removes the first occurrence of `tile` from `list`; absence is no error.
void RemoveTile(std::vector<engine::Ref<Tile>>& list, const Tile* tile);

}  // namespace game
