// The analytics service client: initialise, and progression events with a
// status and one progression name. The account comes from the client's own
// configuration, not from game code.
#pragma once

#include <string_view>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

class AnalyticsService {
 public:
  static void Initialize();
  static bool initialized() { return initialized_; }
  static void NewProgressionEvent(ProgressionStatus status, std::string_view progression);

  // Forgets the initialisation (tests).
  static void Reset() { initialized_ = false; }

 private:
  static inline bool initialized_ = false;
};

const char* ToString(ProgressionStatus status);

}  // namespace engine
