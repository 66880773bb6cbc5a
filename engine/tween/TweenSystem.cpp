/*
 * Owns a scene's tweens, advances them once per frame and kills or counts them by target. Tweens
 * are removed only at the end of PostUpdate, so one killed at another time stays in the list,
 * inactive, until then. Callbacks may add tweens during a loop, which is why those loops go by
 * index.
 */
#include "engine/tween/TweenSystem.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/tween/TweenTrack.hpp"

namespace engine {

TweenSystem::TweenSystem(Scene& /*scene*/) {}

TweenSystem::~TweenSystem() = default;

Tween& TweenSystem::Add(std::unique_ptr<detail::TweenTrack> track, float duration,
                        Ref<Object> guard) {
  // Each tween has its own allocation, so the returned reference survives growth of the vector.
  tweens_.push_back(
      std::unique_ptr<Tween>(new Tween(std::move(track), duration, std::move(guard))));
  return *tweens_.back();
}

void TweenSystem::PostUpdate(float deltaTime) {
  const float unscaled = Time::unscaledDeltaTime();
  // Tweens added by callbacks meanwhile wait for the next frame.
  const std::size_t n = tweens_.size();
  updating_ = true;
  for (std::size_t i = 0; i < n; ++i) tweens_[i]->Advance(unscaled, deltaTime);
  updating_ = false;
  std::erase_if(tweens_,
                [](const std::unique_ptr<Tween>& t) { return t->state_ != Tween::State::Active; });
}

int TweenSystem::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  int killed = 0;
  // By index: completion callbacks may add tweens.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = *tweens_[i];
    // BelongsTo skips tweens already finished or killed, so they are not counted again.
    if (!t.BelongsTo(target)) continue;
    t.Kill(complete);
    ++killed;
  }
  return killed;
}

int TweenSystem::Count(const Object* target) const {
  if (!target) return 0;
  // active() also drops tweens whose guard is gone, which BelongsTo does not check; paused ones
  // still count.
  return static_cast<int>(std::count_if(
      tweens_.begin(), tweens_.end(),
      [&](const std::unique_ptr<Tween>& t) { return t->BelongsTo(target) && t->active(); }));
}

std::size_t TweenSystem::activeCount() const {
  return static_cast<std::size_t>(std::count_if(
      tweens_.begin(), tweens_.end(), [](const std::unique_ptr<Tween>& t) { return t->active(); }));
}

}  // namespace engine
