/*
 * Moves the hint from elapsed real time and switches the badge by polling its reward each frame.
 * The hint's position is computed afresh from its start position, so no error builds up.
 */
#include "game/ui/DragHint.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/session/PlayerSettings.hpp"
#include "game/ui/PeriodicReward.hpp"

namespace game {

void DragHint::Start() {
  if (const auto* rt = GetComponent<engine::RectTransform>()) home_ = rt->anchoredPosition;
  started_ = engine::Time::unscaledTime();
}

void DragHint::Update() {
  auto* rt = GetComponent<engine::RectTransform>();
  if (!rt || period <= 0) return;
  if (PlayerSettings::ReducedMotion()) {
    rt->anchoredPosition = home_;
    return;
  }
  // A smoothed triangle wave: eased travel between the ends, resting briefly.
  const double phase = std::fmod((engine::Time::unscaledTime() - started_) / period, 1.0);
  // Phase 0.25 gives u 0.5 and the middle of the track. Below u 0.1 and above 0.9 the clamp holds
  // the hand at an end, 0.24 s per rest at a period of 2.4.
  const float u = float(phase < 0.5 ? phase * 2 : 2 - phase * 2);  // 0 -> 1 -> 0
  const float t = std::clamp((u - 0.1f) / 0.8f, 0.0f, 1.0f);
  const float eased = t * t * (3 - 2 * t);
  rt->anchoredPosition = home_ + travel * (2 * eased - 1);
}

void RewardBadge::LateUpdate() {
  engine::GameObject* b = badge.get();
  if (!b) return;
  const bool ready = reward && reward->isRewardReady();
  if (b->activeSelf() != ready) b->SetActive(ready);
}

}  // namespace game
