/*
 * Sends both the SDK's init callback and a return from pause through one readiness check, so
 * activation waits for an initialized SDK.
 */
#include "game/ui/SocialAnalytics.hpp"

#include "engine/platform/SocialSdk.hpp"

namespace game {

namespace {
void ActivateIfReady() {
  if (engine::SocialSdk::IsInitialized()) engine::SocialSdk::ActivateApp();
}
}  // namespace

void SocialAnalytics::Awake() {
  engine::SocialSdk::Init(ActivateIfReady);
}

void SocialAnalytics::OnApplicationPause(bool p_paused) {
  if (!p_paused) ActivateIfReady();
}

}  // namespace game
