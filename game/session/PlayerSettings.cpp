/*
 * Maps the player's preferences to whole-number texts in the settings store. Getters read through
 * Percent; setters write through SetPercent, which raises Changed.
 */
#include "game/session/PlayerSettings.hpp"

#include <algorithm>
#include <string>

#include "engine/platform/SettingsStore.hpp"

namespace game {

int PlayerSettings::Percent(std::string_view key, int fallback) {
  const std::optional<int> value = engine::SettingsStore::Shared().GetInt(key);
  // Clamped on reading too, as the stored text may hold any number: 250 reads as 100.
  return value ? std::clamp(*value, 0, 100) : fallback;
}

void PlayerSettings::SetPercent(std::string_view key, int percent) {
  engine::SettingsStore::Shared().Set(key, std::to_string(std::clamp(percent, 0, 100)));
  // Comes after the store write, so a handler that reads the setting back gets the new value.
  Changed.Invoke();
}

float PlayerSettings::ShakeStrength() {
  // The stored strength stays as it is and counts again once reduced motion is off.
  if (ReducedMotion()) return 0;
  return static_cast<float>(Percent(kShakeStrength)) / 100.0f;
}
void PlayerSettings::SetShakeStrength(int percent) { SetPercent(kShakeStrength, percent); }

// The explicit 0 matters: with the default fallback of 100, a missing key would read as on.
bool PlayerSettings::ReducedMotion() { return Percent(kReducedMotion, 0) != 0; }
void PlayerSettings::SetReducedMotion(bool on) { SetPercent(kReducedMotion, on ? 1 : 0); }

float PlayerSettings::MasterVolume() { return static_cast<float>(Percent(kMasterVolume)) / 100.0f; }
float PlayerSettings::MusicVolume() { return static_cast<float>(Percent(kMusicVolume)) / 100.0f; }
float PlayerSettings::EffectsVolume() { return static_cast<float>(Percent(kEffectsVolume)) / 100.0f; }
void PlayerSettings::SetMasterVolume(int percent) { SetPercent(kMasterVolume, percent); }
void PlayerSettings::SetMusicVolume(int percent) { SetPercent(kMusicVolume, percent); }
void PlayerSettings::SetEffectsVolume(int percent) { SetPercent(kEffectsVolume, percent); }

}  // namespace game
