/*
 * Decides from one stored text whether a reward can be claimed, and keeps the button on the same
 * object in step. Init handles the new-game mark, a repeating check compares the stored time with
 * now, and a claim overwrites the text. The ready flag links them: it is set on activation and
 * cleared on deactivation.
 */
#include "game/ui/PeriodicReward.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/LocalTime.hpp"
#include "engine/platform/SettingsStore.hpp"
#include "game/ui/AdsButton.hpp"
#include "game/ui/UiEvents.hpp"

namespace game {

namespace {
constexpr char kNewGameMark = 'N';
}

void PeriodicReward::Init(bool p_isNewGame) {
  engine::SettingsStore& store = engine::SettingsStore::Shared();
  if (p_isNewGame) {
    store.Set(_playerPrefabsString, engine::LocalTime::Now().ToString() + kNewGameMark);
    return;
  }
  const std::string stored = store.GetString(_playerPrefabsString);
  // The mark left by a new game makes the reward ready without waiting. It stays in the store
  // until a claim replaces the text.
  if (!stored.empty() && stored.back() == kNewGameMark) ActivateReward();
}

void PeriodicReward::Start() {
  _adsButton = GetComponent<AdsButton>();
  CancelInvoke();
  InvokeRepeating(0, _checkForRewardDelay, [this] { Check(); });
}

void PeriodicReward::Check() {
  // Once ready, the reward stays so until claimed, and later checks do not raise the events again.
  if (_isRewardReady) return;
  engine::SettingsStore& store = engine::SettingsStore::Shared();
  const engine::LocalTime now = engine::LocalTime::Now();
  std::string text = store.GetString(_playerPrefabsString, now.ToString());
  // The mark is not part of the time and has to go before parsing.
  if (!text.empty() && text.back() == kNewGameMark) text.pop_back();
  const std::optional<engine::LocalTime> since = engine::LocalTime::Parse(text);
  if (!since) {
    // An unreadable time (another culture's form, a hand edit) counts as a
    // claim made now, written in the current form: the wait starts again.
    engine::Log::Warn(
        "Periodic reward '{}': the stored time \"{}\" does not read as a time; "
        "the wait starts again from now",
        _playerPrefabsString, text);
    store.Set(_playerPrefabsString, now.ToString());
    DeactivateReward();
    return;
  }
  if (now.HoursSince(*since) >= _nextRewardDelay)
    ActivateReward();
  else
    DeactivateReward();
}

void PeriodicReward::ActivateReward() {
  _isRewardReady = true;
  if (AdsButton* button = _adsButton.get()) button->Enable();
  OnRewardIsReady.Invoke();
  UiEvents::RewardReady.Invoke();
}

void PeriodicReward::DeactivateReward() {
  _isRewardReady = false;
  if (AdsButton* button = _adsButton.get()) button->Disable();
}

void PeriodicReward::GetReward() {
  // Stored without the mark, so the next Init does not activate the reward again.
  engine::SettingsStore::Shared().Set(_playerPrefabsString, engine::LocalTime::Now().ToString());
  DeactivateReward();
}

}  // namespace game
