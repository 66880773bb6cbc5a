/*
 * Turns a vibration request into an SDL rumble call. Vibrate checks the switch and picks the
 * backend; the controller backend then starts SDL's subsystem, finds a device and converts the
 * pulse to SDL's units, all lazily on the first pulse. The open controller is kept between pulses
 * and looked up again once it is detached.
 */
#include "engine/platform/Haptics.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.hpp"

namespace engine {

void Haptics::Vibrate() {
  if (!enabled_) return;
  HapticsBackend& backend = backend_ ? *backend_ : ControllerRumble::Instance();
  backend.Play(kDefaultVibration);
}

ControllerRumble& ControllerRumble::Instance() {
  static ControllerRumble instance;
  return instance;
}

ControllerRumble::~ControllerRumble() {
  // SDL may already be shut down by the window at exit.
  if (!started_ || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  // The controller is closed before its subsystem goes; the quit balances the one successful init
  // in Start.
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool ControllerRumble::Start() {
  if (started_) return true;
  // A failed start is remembered, so later pulses neither retry nor repeat the warning.
  if (failed_) return false;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    failed_ = true;
    Log::Warn("Controller rumble unavailable: {}", SDL_GetError());
    return false;
  }
  started_ = true;
  return true;
}

bool ControllerRumble::hasController() {
  if (!Start()) return false;
  auto* open = static_cast<SDL_GameController*>(controller_);
  if (open && SDL_GameControllerGetAttached(open)) return true;
  if (open) {
    SDL_GameControllerClose(open);
    controller_ = nullptr;
  }
  // Picks up controllers plugged in since the last look, with or without a
  // window pumping events.
  SDL_GameControllerUpdate();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* candidate = SDL_GameControllerOpen(i);
    if (!candidate) continue;
    // Controllers without rumble are closed again, and the search goes on to the next device.
    if (SDL_GameControllerHasRumble(candidate)) {
      controller_ = candidate;
      return true;
    }
    SDL_GameControllerClose(candidate);
  }
  return false;
}

void ControllerRumble::Play(const HapticPulse& pulse) {
  if (!hasController()) return;
  const auto strength = [](float v) {
    // Adding 0.5 rounds to nearest: 0.6 gives 39321, and 1.0 gives 65535.5, cut to 65535. Without
    // the clamp a larger strength would not fit 16 bits.
    return static_cast<std::uint16_t>(std::clamp(v, 0.0f, 1.0f) * 65535.0f + 0.5f);
  };
  // Seconds to whole milliseconds, 0.12 to 120; a negative length becomes 0.
  const auto ms = static_cast<std::uint32_t>(std::max(0.0f, pulse.duration) * 1000.0f + 0.5f);
  SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_),
                           strength(pulse.lowFrequency), strength(pulse.highFrequency), ms);
}

}  // namespace engine
