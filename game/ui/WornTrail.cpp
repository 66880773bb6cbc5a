#include "game/ui/WornTrail.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "game/level/LevelController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/WornItems.hpp"

namespace game {

void WornTrail::Update() {
  // The level wears what was worn as it started: a purchase waits for the next.
  if (_slot == kUnread) {
    const GameManager* session = GameManager::Singleton.get();
    if (!session || !session->levelSettings()) return;
    _slot = WornItems::Slot(session->data, _tab);
  }
  const LevelController* level = LevelController::levelSingleton.get();
  PlayerController* player = level ? level->player.get() : nullptr;
  if (!player) return;
  SetEnabled(false);
  const int slot = _slot;
  if (slot < 0 || std::size_t(slot) >= _trails.size() || !_trails[std::size_t(slot)]) return;
  engine::GameObject& trail =
      scene().Instantiate(*_trails[std::size_t(slot)], &player->transform());
  trail.transform().SetLocalPosition(_offset);
  _trail = trail;
}

}  // namespace game
