/*
 * Shared helpers that draw rooms and templates at random, place an instance in a room, edit a
 * caller's room list, rate the rescues and pass alerts and counts on. Both random draws go through
 * one index function, and an empty list ends in a null pointer rather than an out-of-range read.
 */
#include "game/level/LevelSteps.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "game/level/LevelViews.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

int RandomIndex(std::size_t n) {
  return engine::Random::Range(0, int(n));
}

// RandomIndex gives 0 for an empty list, and 0 is not below size 0, so the bounds test turns that
// case into null.
const engine::Prefab* DrawTemplate(const TemplateList& list) {
  const int index = RandomIndex(list.size());
  return index < int(list.size()) ? list[std::size_t(index)] : nullptr;
}

const engine::Transform& SpawnPoint(const Tile& tile, bool entrance) {
  const auto& point = entrance ? tile._entranceAddonSpot : tile._npcSpawn;
  return point ? point->transform() : tile.transform();
}

engine::GameObject& SpawnOn(engine::Scene& scene, const engine::Prefab& prefab, const Tile& tile) {
  const engine::Transform& spot = SpawnPoint(tile, false);
  return scene.Instantiate(prefab, spot.position(), spot.rotation());
}

void RemoveTile(TileList& list, const Tile* tile) {
  auto it = std::find_if(list.begin(), list.end(),
                         [tile](const engine::Ref<Tile>& t) { return t.get() == tile; });
  if (it != list.end()) list.erase(it);
}

Tile* TakeRandomTile(TileList& list) {
  if (list.empty()) return nullptr;
  const std::size_t index = std::size_t(RandomIndex(list.size()));
  // The pointer is read before the erase, which removes the list's reference to the room.
  Tile* tile = list[index].get();
  list.erase(list.begin() + std::ptrdiff_t(index));
  return tile;
}

int LevelRating(int rescued, float hostages) {
  if (hostages == 0) return 3;
  // Rounding down keeps a partial rescue below the top: 3 of 4 is 0.75, times 3 is 2.25, so 2
  // stars.
  const float share = float(rescued) / hostages;
  return int(std::floor(share * 3.0f));
}

void AlertCharacters(PlayerController* player,
                     const std::vector<engine::Ref<HostageMovementController>>& hostages) {
  if (player) player->PlayerDetected();
  for (const auto& npc : hostages)
    if (HostageMovementController* h = npc.get()) h->PlayerDetected();
}

void ShowRescues(int rescued, int total) {
  if (NpcCounter* counter = NpcCounter::counterSingleton.get())
    counter->SetNPCAmount(rescued, total);
}

}  // namespace game
