// Moments of the interface that other parts react to (sound, analytics):
// raised by the screens, never by the game's rules.
#pragma once

#include "engine/core/Event.hpp"

namespace game {

struct UiEvents {
  static inline engine::Event<> StarShown;     // a results star appears
  static inline engine::Event<> CoinCounted;   // a counting label steps
  static inline engine::Event<> RewardReady;   // the periodic reward became claimable
  static inline engine::Event<> OpenStore;     // the main menu asks for the store
  static inline engine::Event<> OpenSettings;  // the main menu asks for the settings
};

}  // namespace game
