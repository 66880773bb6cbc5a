/*
 * Runs a single tween through delay, start, cycles and end. Advance consumes the frame's time,
 * calls Begin once the delay is over, and writes values through ApplyAt until Finish closes the
 * last cycle. Setters and callbacks are outside code that may kill the tween or destroy its
 * target, so the state and Alive are checked again after such calls.
 */
#include "engine/tween/Tween.hpp"

#include <cmath>

#include "engine/tween/TweenTrack.hpp"

namespace engine {

// A negative, infinite or NaN duration becomes 0, which Advance completes at once. guardSet_ is
// declared before guard_, so it reads the guard before the move.
Tween::Tween(std::unique_ptr<detail::TweenTrack> track, float duration, Ref<Object> guard)
    : track_(std::move(track)),
      duration_(std::isfinite(duration) && duration > 0 ? duration : 0),
      guardSet_(static_cast<bool>(guard)),
      guard_(std::move(guard)) {}

// Defined here, where TweenTrack is a complete type that unique_ptr can delete.
Tween::~Tween() = default;

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  // Any negative count means endless and 0 runs once: -5 becomes -1, 0 becomes 1.
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (!started_) {
    delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    delayLeft_ = delay_;
  }
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}

Tween& Tween::SetTarget(Ref<Object> target) {
  // The flag remembers that a target was given, which lets Alive tell a destroyed target from none
  // at all.
  targetSet_ = static_cast<bool>(target);
  target_ = std::move(target);
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  onStart_ = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  onStepComplete_ = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}

bool Tween::Alive() const {
  return (!targetSet_ || target_) && (!guardSet_ || guard_);
}

bool Tween::BelongsTo(const Object* target) const {
  return state_ == State::Active && targetSet_ && target_.get() == target;
}

void Tween::Kill(bool complete) {
  if (state_ != State::Active) return;
  if (!Alive()) {
    state_ = State::Killed;
    return;
  }
  if (complete) {
    Finish(true);
  } else {
    state_ = State::Killed;
  }
}

void Tween::Begin() {
  // Set before the callback, so that completing the tween from onStart_ does not begin it again.
  started_ = true;
  track_->Begin();
  if (onStart_) onStart_();
}

void Tween::ApplyAt(float cycleProgress, int cycle) {
  // Yoyo mirrors time before easing, so the way back retraces the same values: cycle 1 at progress
  // 0.25 is evaluated at 0.75.
  const bool backward = loopType_ == LoopType::Yoyo && (cycle % 2) == 1;
  const float linear = backward ? 1 - cycleProgress : cycleProgress;
  track_->Apply(Evaluate(ease_, linear), linear);
}

void Tween::Finish(bool fireComplete) {
  if (!started_) {
    Begin();
    if (state_ != State::Active || !Alive()) return;
  }
  const int lastCycle = loops_ < 0 ? cycle_ : loops_ - 1;
  cycle_ = lastCycle;
  elapsed_ = duration_;
  // Marked finished before any outside code runs, so a Kill from the setter or a callback returns
  // at once and OnComplete cannot fire twice.
  state_ = State::Finished;
  ApplyAt(1, lastCycle);
  // ApplyAt needed the index of the last cycle (3 of 4, which is odd and ends a Yoyo at the start
  // value); completedLoops() then reports 4.
  if (loops_ > 0) cycle_ = loops_;
  if (onUpdate_ && Alive()) onUpdate_();
  if (onStepComplete_ && Alive()) onStepComplete_();
  if (fireComplete && onComplete_ && Alive()) onComplete_();
}

void Tween::Advance(float unscaledDelta, float scaledDelta) {
  if (state_ != State::Active) return;
  if (!Alive()) {
    state_ = State::Killed;
    return;
  }
  if (paused_) return;
  double dt = unscaled_ ? unscaledDelta : scaledDelta;
  if (!(dt >= 0)) dt = 0;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    // Time beyond the delay goes to the animation: 0.010 s left and a 0.016 s frame leave 0.006 s.
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  if (!started_) {
    Begin();
    if (state_ != State::Active || !Alive()) return;
  }
  // Ends even an endless tween, and keeps the divisions below from dividing by zero.
  if (duration_ <= 0) {
    Finish(true);
    return;
  }
  elapsed_ += dt;
  if (elapsed_ >= duration_) {
    // One long frame may cover several cycles: 1.3 s at a duration of 0.5 s passes 2 and leaves
    // 0.3 s, progress 0.6.
    const double passed = std::floor(elapsed_ / duration_);
    if (loops_ > 0 && cycle_ + passed >= loops_) {
      Finish(true);
      return;
    }
    // Endless loops keep only the parity of huge cycle counts.
    const int n =
        passed > 1e6 ? static_cast<int>(std::fmod(passed, 2.0)) + 2 : static_cast<int>(passed);
    cycle_ += n;
    if (cycle_ > (1 << 29)) cycle_ = cycle_ % 2;
    elapsed_ -= passed * duration_;
    if (elapsed_ < 0) elapsed_ = 0;
    ApplyAt(static_cast<float>(elapsed_ / duration_), cycle_);
    if (onUpdate_ && Alive() && state_ == State::Active) onUpdate_();
    if (onStepComplete_ && Alive() && state_ == State::Active) onStepComplete_();
    return;
  }
  ApplyAt(static_cast<float>(elapsed_ / duration_), cycle_);
  if (onUpdate_ && Alive() && state_ == State::Active) onUpdate_();
}

}  // namespace engine
