#include "game/ui/WornTrail.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "game/level/LevelRules.hpp"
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
  // Once the level (a maze or an arena) has placed its player.
  const LevelRules* level = LevelRules::current.get();
  if (!level || !level->populated()) return;
  SetEnabled(false);
  PlayerController* player = scene().FindObjectOfType<PlayerController>();
  const std::size_t slot = std::size_t(_slot);
  if (!player || _slot < 0 || slot >= _trails.size() || !_trails[slot]) return;
  engine::GameObject& trail = scene().Instantiate(*_trails[slot], &player->transform());
  trail.transform().SetLocalPosition(_offset);
  _trail = trail;
}

}  // namespace game
