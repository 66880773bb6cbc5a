// Haptics: device vibration behind a global switch. The default backend
// rumbles the first connected game controller that can rumble (SDL's game
// controller subsystem, started on first use; no window needed); with none
// connected nothing happens. Tests install a RecordingHaptics.
#pragma once

#include <vector>

namespace engine {

// One vibration: motor strengths in [0, 1] and a length in seconds.
struct HapticPulse {
  float lowFrequency = 0.6f;
  float highFrequency = 0.8f;
  float duration = 0.12f;
};

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Play(const HapticPulse& pulse) = 0;
};

class Haptics {
 public:
  // The default vibration of the facility.
  static constexpr HapticPulse kDefaultVibration{};

  // The global switch (on at start-up). While off, Vibrate does nothing.
  static void SetEnabled(bool enabled) { enabled_ = enabled; }
  static bool enabled() { return enabled_; }
  // Plays the default vibration when enabled.
  static void Vibrate();
  // Routes vibrations to `backend` (not owned); nullptr restores the
  // controller rumble.
  static void SetBackend(HapticsBackend* backend) { backend_ = backend; }

 private:
  static inline bool enabled_ = true;
  static inline HapticsBackend* backend_ = nullptr;
};

// Remembers every pulse played, for tests.
class RecordingHaptics final : public HapticsBackend {
 public:
  void Play(const HapticPulse& pulse) override { pulses.push_back(pulse); }
  int count() const { return static_cast<int>(pulses.size()); }
  std::vector<HapticPulse> pulses;
};

// Rumbles a connected game controller through SDL.
class ControllerRumble final : public HapticsBackend {
 public:
  static ControllerRumble& Instance();
  ~ControllerRumble() override;
  void Play(const HapticPulse& pulse) override;
  // A controller that can rumble is open.
  bool hasController();

 private:
  ControllerRumble() = default;
  bool Start();
  void* controller_ = nullptr;  // SDL_GameController
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace engine
