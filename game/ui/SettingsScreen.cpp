/*
 * Links the settings widgets to the session and the stored preferences, and runs the pause panel
 * beside them. Opening subscribes to the widgets, loads the stored values into them and then shows
 * the panel. Both screens note the frame in which Escape closed them, so one press is not handled
 * twice.
 */
#include "game/ui/SettingsScreen.hpp"

#include <cmath>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Slider.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/PlayerSettings.hpp"
#include "game/ui/UiEvents.hpp"

namespace game {

void SettingsScreen::Awake() {
  opened_ = UiEvents::OpenSettings.Subscribe([this] { Open(); });
}

bool SettingsScreen::isOpen() const {
  return panel && panel->activeSelf();
}

void SettingsScreen::Open() {
  // Subscriptions are kept after closing, so reopening must not add a second set.
  if (changes_.empty()) Connect();
  Refresh();
  if (panel) panel->SetActive(true);
}

void SettingsScreen::Close() {
  if (panel) panel->SetActive(false);
}

bool SettingsScreen::TookBackKey() const {
  return isOpen() || backKeyFrame_ == engine::Time::frameCount();
}

void SettingsScreen::Update() {
  if (!isOpen() || !engine::Input::GetKeyDown(engine::Key::Escape)) return;
  // Noted before closing, so code asking later in this frame still learns that the key was used.
  backKeyFrame_ = engine::Time::frameCount();
  Close();
}

void SettingsScreen::Refresh() {
  const GameManager* gm = GameManager::Singleton.get();
  if (haptics) haptics->SetIsOn(gm && gm->data.isHapticsOn, false);
  if (reducedMotion) reducedMotion->SetIsOn(PlayerSettings::ReducedMotion(), false);
  for (const Percent& p : percents) {
    const int stored = PlayerSettings::Percent(p.key);
    if (p.slider) p.slider->SetValue(float(stored), false);
    if (p.value) p.value->text = std::to_string(stored) + "%";
  }
}

void SettingsScreen::Connect() {
  if (haptics)
    changes_.push_back(haptics->onValueChanged.Subscribe([](bool on) {
      GameManager* gm = GameManager::Singleton.get();
      // The session call flips the flag rather than setting it, so it is made only when the flag
      // differs from the toggle.
      if (gm && gm->data.isHapticsOn != on) gm->ToggleHapticFeedBack();
    }));
  if (reducedMotion)
    changes_.push_back(reducedMotion->onValueChanged.Subscribe(
        [](bool on) { PlayerSettings::SetReducedMotion(on); }));
  for (const Percent& p : percents) {
    if (!p.slider) continue;
    changes_.push_back(
        p.slider->onValueChanged.Subscribe([key = p.key, label = p.value](float value) {
          // The slider gives a float; 49.6 is stored and shown as 50.
          const int percent = int(std::lround(value));
          PlayerSettings::SetPercent(key, percent);
          if (label) label->text = std::to_string(percent) + "%";
        }));
  }
}

void PauseMenu::Pause() {
  GameManager* gm = GameManager::Singleton.get();
  if (!gm || !gm->isPlaying) return;
  gm->TogglePause();
  // The panel appears only if the session really stopped playing after the toggle.
  if (panel && !gm->isPlaying) panel->SetActive(true);
}

void PauseMenu::Resume() {
  if (panel) panel->SetActive(false);
  GameManager* gm = GameManager::Singleton.get();
  // Toggling while play is already running would pause it again.
  if (gm && !gm->isPlaying) gm->TogglePause();
}

void PauseMenu::BackToMenu() {
  if (GameManager* gm = GameManager::Singleton.get()) gm->ReloadLevel();
}

bool PauseMenu::TookBackKey() const {
  return (panel && panel->activeSelf()) || backKeyFrame_ == engine::Time::frameCount();
}

void PauseMenu::Update() {
  if (!panel || !panel->activeSelf()) return;
  const GameManager* gm = GameManager::Singleton.get();
  // Play was resumed from elsewhere, so the panel goes away without another toggle.
  if (gm && gm->isPlaying) {
    panel->SetActive(false);
    return;
  }
  // The settings over the panel take the key first (this frame or earlier).
  const auto* settings = GetComponent<SettingsScreen>();
  // This holds whichever screen updates first: the settings are either still open or closed in
  // this same frame.
  if (!engine::Input::GetKeyDown(engine::Key::Escape) || (settings && settings->TookBackKey()))
    return;
  backKeyFrame_ = engine::Time::frameCount();
  Resume();
}

}  // namespace game
