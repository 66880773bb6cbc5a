/*
 * Runs a button whose presses are limited by a counter that Enable refills. A press goes through
 * the claim and then lowers the counter. A claim passed to the PeriodicReward comes back as a call
 * to Disable, which stops the pulse.
 */
#include "game/ui/AdsButton.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "game/session/PlayerSettings.hpp"
#include "game/ui/PeriodicReward.hpp"

namespace game {

void AdsButton::Awake() {
  _button = GetComponent<engine::Button>();
  if (engine::Button* button = _button.get())
    button->AddListener(*this, [this] { ShowRewardVideo(); });
  _periodicReward = GetComponent<PeriodicReward>();
  // Must be read before Enable starts the pulse, since Disable restores this scale.
  _initialScale = transform().localScale();
  Enable();
}

void AdsButton::Enable() {
  if (engine::Button* button = _button.get()) button->interactable = true;
  // The pulse loops without end, so a repeated Enable has to remove the old one first.
  engine::Tweens::Kill(gameObject());
  if (!PlayerSettings::ReducedMotion())
    engine::Tweens::DoScale(transform(), _buttonMaxScale, _animationDuration)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
  _freeRewardsLeft = _freeRewardAmount;
}

void AdsButton::Disable() {
  if (engine::Button* button = _button.get()) button->interactable = false;
  engine::Tweens::Kill(gameObject());
  transform().SetLocalScale(_initialScale);
}

void AdsButton::ShowRewardVideo() {
  // With an amount of 1, a second press does nothing until the next Enable.
  if (_freeRewardsLeft < 1) return;
  OnVideoFinished(true);
  _freeRewardsLeft -= 1;
}

void AdsButton::OnVideoFinished(bool p_finished) {
  if (!p_finished) return;
  if (_disableAfterUse)
    if (PeriodicReward* reward = _periodicReward.get()) reward->GetReward();
}

}  // namespace game
