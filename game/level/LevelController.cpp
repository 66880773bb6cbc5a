#include "game/level/LevelController.hpp"

#include <algorithm>

#include "game/maze/Tile.hpp"

namespace game {

void LevelController::Awake() {
  if (!levelSingleton) levelSingleton = this;
}

void LevelController::ExpectRooms(std::size_t count) {
  for (auto* list : {&_tilesWithoutProps, &_tilesWithoutEntities, &_wanderableTiles}) {
    list->reserve(list->size() + count);
  }
}

void LevelController::AddRoom(Tile& room) {
  _tilesWithoutProps.emplace_back(room);
  _tilesWithoutEntities.emplace_back(room);
  _wanderableTiles.emplace_back(room);
}

void LevelController::SetEntrance(Tile& room) {
  _currentEntrance = room;
  SetAside(room);
}

void LevelController::SetExit(Tile& room) {
  _currentExit = room;
  SetAside(room);
}

void LevelController::SetAside(Tile& room) {
  RemoveTile(_tilesWithoutEntities, &room);
  RemoveTile(_tilesWithoutProps, &room);
  RemoveTile(_wanderableTiles, &room);
}

void LevelController::EraseRooms(const std::unordered_set<const Tile*>& erased) {
  // One pass each, keeping the lists' order; erased rooms stay among the props.
  for (auto* list : {&_tilesWithoutEntities, &_tilesWithoutEnemies, &_wanderableTiles}) {
    std::erase_if(*list, [&](const engine::Ref<Tile>& t) { return erased.count(t.get()) != 0; });
  }
}

void LevelController::AddExpandedRoom(Tile& room) {
  _tilesWithoutEnemies.emplace_back(room);
}

void RemoveTile(std::vector<engine::Ref<Tile>>& list, const Tile* tile) {
  auto it = std::find_if(list.begin(), list.end(),
                         [tile](const engine::Ref<Tile>& t) { return t.get() == tile; });
  if (it != list.end()) list.erase(it);
}

}  // namespace game
