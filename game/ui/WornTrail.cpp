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
  const LevelController* level = LevelController::levelSingleton.get();
  const GameManager* session = GameManager::Singleton.get();
  PlayerController* player = level ? level->player.get() : nullptr;
  if (!player || !session) return;
  SetEnabled(false);
  const int slot = WornItems::Slot(session->data, _tab);
  if (slot < 0 || std::size_t(slot) >= _trails.size() || !_trails[std::size_t(slot)]) return;
  engine::GameObject& trail =
      scene().Instantiate(*_trails[std::size_t(slot)], &player->transform());
  trail.transform().SetLocalPosition(_offset);
  _trail = trail;
}

}  // namespace game
