/*
 * Turns each SDK call into an analytics record for the "social" service and sends it at once,
 * whether or not Init has run.
 */
#include "engine/platform/SocialSdk.hpp"

#include "engine/platform/AnalyticsBackend.hpp"

namespace engine {

namespace {
AnalyticsRecord Social(const char* operation) {
  AnalyticsRecord r;
  r.service = "social";
  r.operation = operation;
  return r;
}
}  // namespace

void SocialSdk::Init(std::function<void()> onInitComplete) {
  // Set before the callback runs, so that code inside it already sees the SDK as initialised.
  initialized_ = true;
  Analytics::Send(Social("init"));
  if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() {
  Analytics::Send(Social("activate_app"));
}

void SocialSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                            const std::map<std::string, std::string>& parameters) {
  AnalyticsRecord r = Social("app_event");
  r.eventName = std::string(name);
  r.value = valueToSum;
  r.parameters = parameters;
  Analytics::Send(std::move(r));
}

}  // namespace engine
