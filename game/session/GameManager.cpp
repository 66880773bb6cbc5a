#include "game/session/GameManager.hpp"

namespace game {

void GameManager::Awake() {
  if (!Singleton) Singleton = this;
}

}  // namespace game
