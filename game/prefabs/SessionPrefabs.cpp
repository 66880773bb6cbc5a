/*
 * Loads the session's settings once and registers the template that hands them to every
 * GameManager built from it.
 */
#include "game/prefabs/SessionPrefabs.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "game/data/LevelSettingsLoader.hpp"
#include "game/data/SessionData.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/prefabs/PickupPrefabs.hpp"
#include "game/session/GameManager.hpp"

namespace game {

const SessionData& DefaultSessionData() {
  static const SessionData data = [] {
    RegisterCharacterPrefabs();
    RegisterPickupPrefabs();
    return LoadSessionData(SessionDataPath(), LoadLevelFolder(LevelFolder()));
  }();
  return data;
}

void RegisterSessionPrefabs() {
  const SessionData& data = DefaultSessionData();
  // Capturing by reference is sound because the data is a function-local static, which outlives
  // this call and lasts until program exit.
  engine::PrefabCatalogue::Register("GameManager", [&data](engine::GameObject& root) {
    root.AddComponent<GameManager>().SetDesignerValues(data);
  });
}

}  // namespace game
