// PeriodicReward: a reward that becomes ready `_nextRewardDelay` hours after
// its last claim, and at once after the first level of a new game. The
// reference time is a local date and time as text in the settings store
// under `_playerPrefabsString`, followed by "N" while it marks a new game's
// start. A check runs at start-up and every `_checkForRewardDelay` seconds
// of game time; a stored time that does not read counts as a claim made
// then. Becoming ready raises OnRewardIsReady and UiEvents::RewardReady.
#pragma once

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"

namespace game {

class AdsButton;

class PeriodicReward : public engine::Component {
 public:
  engine::Event<> OnRewardIsReady;
  // Designer values.
  std::string _playerPrefabsString = "PeriodicReward";  // settings key
  double _nextRewardDelay = 23;                         // hours
  float _checkForRewardDelay = 5;                       // seconds

  void Init(bool p_isNewGame);
  void ActivateReward();
  void DeactivateReward();
  // A claim: the waiting time starts again now.
  void GetReward();

  bool isRewardReady() const { return _isRewardReady; }

 protected:
  void Start() override;

 private:
  void Check();

  engine::Ref<AdsButton> _adsButton;
  bool _isRewardReady = false;
};

}  // namespace game
