// AdsManager: hands the start-up's new-game flag to its periodic rewards,
// in order; with none set, to every periodic reward of the scene.
#pragma once

#include <vector>

#include "engine/core/Ref.hpp"
#include "game/session/SessionViews.hpp"

namespace game {

class PeriodicReward;

class AdsManager : public SessionAds {
 public:
  std::vector<engine::Ref<PeriodicReward>> _periodicRewards;  // designer

  void Init(bool p_isNewgame) override;
};

}  // namespace game
