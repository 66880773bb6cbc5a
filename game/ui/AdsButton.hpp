// AdsButton: the reward button. While enabled it is interactable and pulses
// (its scale to `_buttonMaxScale` and back, `_animationDuration` s each
// way; still with reduced motion); each press grants one of
// `_freeRewardAmount` claims, and with `_disableAfterUse` the claim goes to
// the PeriodicReward on the same object. The claim completes at once: nothing is played.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Button;
}

namespace game {

class PeriodicReward;

class AdsButton : public engine::Component {
 public:
  // Designer values.
  bool _disableAfterUse = true;
  int _freeRewardAmount = 1;
  float _buttonMaxScale = 1.05f;
  float _animationDuration = 2;  // seconds per half-cycle

  void Enable();
  void Disable();
  void ShowRewardVideo();
  void OnVideoFinished(bool p_finished);

  int freeRewardsLeft() const { return _freeRewardsLeft; }

 protected:
  void Awake() override;

 private:
  int _freeRewardsLeft = 0;
  engine::Ref<engine::Button> _button;
  engine::Ref<PeriodicReward> _periodicReward;
  engine::Vec3 _initialScale{1, 1, 1};
};

}  // namespace game
