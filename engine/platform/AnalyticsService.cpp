/*
 * Builds the records for the initialisation and progression calls and passes them to
 * Analytics::Send; a progression event is sent whether or not Initialize has run.
 */
#include "engine/platform/AnalyticsService.hpp"

#include "engine/platform/AnalyticsBackend.hpp"

namespace engine {

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  // Reached only by a value outside the three enumerators, such as one cast from an integer.
  return "start";
}

void AnalyticsService::Initialize() {
  initialized_ = true;
  AnalyticsRecord r;
  r.service = "analytics";
  r.operation = "initialize";
  Analytics::Send(std::move(r));
}

void AnalyticsService::NewProgressionEvent(ProgressionStatus status, std::string_view progression) {
  AnalyticsRecord r;
  r.service = "analytics";
  r.operation = "progression";
  r.status = ToString(status);
  r.eventName = std::string(progression);
  Analytics::Send(std::move(r));
}

}  // namespace engine
