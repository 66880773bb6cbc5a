/*
 * Passes the new-game flag to each reward in the list, filling an empty list from the scene once
 * and skipping references that no longer resolve.
 */
#include "game/ui/AdsManager.hpp"

#include "engine/core/Scene.hpp"
#include "game/ui/PeriodicReward.hpp"

namespace game {

void AdsManager::Init(bool p_isNewgame) {
  if (_periodicRewards.empty())
    for (PeriodicReward* r : scene().FindObjectsOfType<PeriodicReward>(true))
      _periodicRewards.push_back(r);
  for (const engine::Ref<PeriodicReward>& reward : _periodicRewards)
    if (PeriodicReward* r = reward.get()) r->Init(p_isNewgame);
}

}  // namespace game
