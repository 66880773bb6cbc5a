// PlayerSettings: the player's preferences that live outside the save record,
// kept in the settings store (engine::SettingsStore::Shared()) as texts.
// The settings screen writes them; the camera shake, the interface's motion
// and the sound read them at each use, so a change applies at once.
//
// Haptics on or off is not here: it is the save record's `isHapticsOn`.
#pragma once

#include <string_view>

#include "engine/core/Event.hpp"

namespace game {

struct PlayerSettings {
  // Store keys.
  static constexpr std::string_view kShakeStrength = "settings.cameraShake";  // 0..100
  static constexpr std::string_view kReducedMotion = "settings.reducedMotion";  // "0" / "1"
  static constexpr std::string_view kMasterVolume = "settings.volume.master";  // 0..100
  static constexpr std::string_view kMusicVolume = "settings.volume.music";    // 0..100
  static constexpr std::string_view kEffectsVolume = "settings.volume.effects";  // 0..100

  // Camera shake strength in [0, 1] (default 1); 0 turns the noise off.
  // Reduced motion forces 0.
  static float ShakeStrength();
  static void SetShakeStrength(int percent);
  // No pulsing, no camera shake, shorter transitions (default off).
  static bool ReducedMotion();
  static void SetReducedMotion(bool on);
  // Volumes in [0, 1] (default 1).
  static float MasterVolume();
  static float MusicVolume();
  static float EffectsVolume();
  static void SetMasterVolume(int percent);
  static void SetMusicVolume(int percent);
  static void SetEffectsVolume(int percent);

  // The stored percentage under `key` (clamped to 0..100), or `fallback`
  // when it is missing or not a whole number.
  static int Percent(std::string_view key, int fallback = 100);
  static void SetPercent(std::string_view key, int percent);

  // Raised after any setting here changes.
  static inline engine::Event<> Changed;
};

}  // namespace game
