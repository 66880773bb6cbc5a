// The social network's SDK as the game uses it: initialise with a completion
// callback, ask whether it is initialised, log an app activation, log an app
// event with a name, an optional value to sum and a parameter map.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SocialSdk {
 public:
  // Initialises the SDK; `onInitComplete` runs on the caller's thread before
  // this returns. Calling it again re-initialises and calls back again.
  static void Init(std::function<void()> onInitComplete = {});
  static bool IsInitialized() { return initialized_; }
  static void ActivateApp();
  static void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                          const std::map<std::string, std::string>& parameters);

  // Forgets the initialisation (tests).
  static void Reset() { initialized_ = false; }

 private:
  static inline bool initialized_ = false;
};

}  // namespace engine
