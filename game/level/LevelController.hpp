// LevelController: the keeper of one level's population and level-wide
// rules. For now it holds what the maze reports as it is built (it is the
// grid's TileReceiver): the four tile lists and the entrance and exit rooms.
#pragma once

#include <vector>

#include "engine/core/Ref.hpp"
#include "game/maze/TileReceiver.hpp"

namespace game {

class Grid;

class LevelController : public TileReceiver {
 public:
  // The level controller of the current scene; reads none once destroyed.
  static inline engine::Ref<LevelController> levelSingleton;

  engine::Ref<Grid> _grid;  // designer

  // Rooms still free of props, of entities and of guards, and rooms a
  // wandering guard may walk to. Filled as the maze is generated: every
  // room but the entrance and the exit; the erased rim rooms stay among the
  // props only; the guard-free rooms are those the expansion reached off
  // the main path.
  std::vector<engine::Ref<Tile>> _tilesWithoutEnemies;
  std::vector<engine::Ref<Tile>> _tilesWithoutEntities;
  std::vector<engine::Ref<Tile>> _tilesWithoutProps;
  std::vector<engine::Ref<Tile>> _wanderableTiles;
  engine::Ref<Tile> _currentEntrance;
  engine::Ref<Tile> _currentExit;

  // TileReceiver.
  void ExpectRooms(std::size_t count) override;
  void AddRoom(Tile& room) override;
  void SetEntrance(Tile& room) override;
  void SetExit(Tile& room) override;
  void EraseRooms(const std::unordered_set<const Tile*>& erased) override;
  void AddExpandedRoom(Tile& room) override;

 protected:
  void Awake() override;

 private:
  // Takes the entrance or the exit out of the props, entities and wanderers.
  void SetAside(Tile& room);
};

// Removes the first occurrence of `tile` from `list`; absence is no error.
void RemoveTile(std::vector<engine::Ref<Tile>>& list, const Tile* tile);

}  // namespace game
