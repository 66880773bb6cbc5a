#include "game/level/LevelController.hpp"

#include <algorithm>

#include "game/maze/Tile.hpp"

namespace game {

void LevelController::Awake() {
  if (!levelSingleton) levelSingleton = this;
}

void RemoveTile(std::vector<engine::Ref<Tile>>& list, const Tile* tile) {
  auto it = std::find_if(list.begin(), list.end(),
                         [tile](const engine::Ref<Tile>& t) { return t.get() == tile; });
  if (it != list.end()) list.erase(it);
}

}  // namespace game
