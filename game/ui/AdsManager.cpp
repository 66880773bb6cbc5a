#include "game/ui/AdsManager.hpp"

#include "game/ui/PeriodicReward.hpp"

namespace game {

void AdsManager::Init(bool p_isNewgame) {
  for (const engine::Ref<PeriodicReward>& reward : _periodicRewards)
    if (PeriodicReward* r = reward.get()) r->Init(p_isNewgame);
}

}  // namespace game
