/*
 * Holds one static clock: BeginFrame turns real seconds into clamped, scaled game time, and
 * between BeginFixedStep and EndFixedStep deltaTime reports the fixed step instead.
 */
#include "engine/core/Time.hpp"

#include <algorithm>

namespace engine {

float Time::deltaTime() { return inFixed_ ? fixedDelta_ : delta_; }

void Time::SetTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

void Time::SetFixedDeltaTime(float seconds) { fixedDelta_ = std::max(1e-4f, seconds); }

void Time::SetMaximumDeltaTime(float seconds) { maxDelta_ = std::max(1e-4f, seconds); }

void Time::Reset() {
  delta_ = unscaledDelta_ = 0;
  time_ = unscaledTime_ = fixedTime_ = 0;
  timeScale_ = 1;
  fixedDelta_ = 0.02f;
  maxDelta_ = 1.0f / 3.0f;
  frameCount_ = 0;
  inFixed_ = false;
}

void Time::BeginFrame(float unscaledSeconds) {
  unscaledDelta_ = std::max(0.0f, unscaledSeconds);
  // Clamped before scaling: with the default limit, a 1 s hitch at scale 0.5 advances game time by
  // about 0.167 s, while unscaledTime_ takes the full second.
  delta_ = std::min(unscaledDelta_, maxDelta_) * timeScale_;
  unscaledTime_ += unscaledDelta_;
  time_ += delta_;
  ++frameCount_;
}

void Time::BeginFixedStep() {
  inFixed_ = true;
  fixedTime_ += fixedDelta_;
}

void Time::EndFixedStep() { inFixed_ = false; }

}  // namespace engine
