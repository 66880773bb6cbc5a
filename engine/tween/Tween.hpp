// Tween: one running animation of a value, owned by its scene's TweenSystem
// and configured through a fluent handle:
//
//   Tweens::To(scene, getter, setter, 1.0f, 0.5f)  // see Tweens.hpp
//       .SetEase(Ease::InOutSine)
//       .SetLoops(-1, LoopType::Yoyo)
//       .SetTarget(&owner)
//       .OnComplete([this] { ... });
//
// Clock: scaled game time (stops while Time::timeScale() is 0) unless
// SetUnscaled(). Tweens advance once per frame, after Update, delayed calls
// and routines (TweenSystem::PostUpdate). A tween created in a frame before
// that phase advances in the same frame; one created from a tween callback
// starts in the next frame. The start value is read from the getter when the
// tween starts (after its delay).
//
// Ownership: a tween whose target (SetTarget) is destroyed stops silently:
// no further setter calls and no callbacks. Callbacks that refer to an
// object should name it as the target. A `Tween&` stays valid until the
// tween has finished or been killed and the next PostUpdate has passed; keep
// a Ref<Tween> to hold on to a tween longer (it reads as none once gone).
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"
#include "engine/tween/Ease.hpp"

namespace engine {

class TweenSystem;

namespace detail {
struct TweenTrack;
}

enum class LoopType {
  Restart,  // each cycle runs from the start value to the end value
  Yoyo,     // odd cycles run back from the end value to the start value
};

class Tween final : public Object {
 public:
  ~Tween() override;

  // Ease curve (default kDefaultEase, OutQuad). Yoyo cycles mirror it.
  Tween& SetEase(Ease ease);
  // `loops`: total number of cycles; -1 repeats endlessly; 0 and 1 run once.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Seconds to wait before the start (once, not per cycle).
  Tween& SetDelay(float seconds);
  // Count real time instead of scaled game time.
  Tween& SetUnscaled(bool unscaled = true);
  // The object the tween belongs to: it stops silently once the target is
  // destroyed, and Tweens::Kill(target) reaches it. nullptr clears it.
  Tween& SetTarget(Ref<Object> target);

  // After the start value was read (after the delay).
  Tween& OnStart(std::function<void()> fn);
  // After every setter call.
  Tween& OnUpdate(std::function<void()> fn);
  // At the end of each cycle (once per frame at most), the last included.
  Tween& OnStepComplete(std::function<void()> fn);
  // Once, when the last cycle ends or the tween is completed by Kill.
  Tween& OnComplete(std::function<void()> fn);

  // Stops the tween. `complete`: jump to the end value first (the end of the
  // last cycle; for endless loops, of the current one) and fire OnComplete.
  // Without it the value stays where it is and nothing is fired.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  // A paused tween keeps its place and does not count time.
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }

  // Not yet finished, killed or stopped by its target's destruction.
  bool active() const { return state_ == State::Active && Alive(); }
  bool paused() const { return paused_; }
  float duration() const { return duration_; }
  float delay() const { return delay_; }
  // Seconds into the current cycle (0 during the delay).
  float elapsed() const { return static_cast<float>(elapsed_); }
  int completedLoops() const { return cycle_; }
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  Ease ease() const { return ease_; }
  bool unscaled() const { return unscaled_; }
  // The target, or nullptr (none set, or destroyed).
  Object* target() const { return target_.get(); }

 private:
  friend class TweenSystem;
  enum class State { Active, Finished, Killed };

  Tween(std::unique_ptr<detail::TweenTrack> track, float duration, Ref<Object> guard);
  bool Alive() const;
  bool BelongsTo(const Object* target) const;
  void Advance(float unscaledDelta, float scaledDelta);
  void Begin();
  void ApplyAt(float cycleProgress, int cycle);
  void Finish(bool fireComplete);

  std::unique_ptr<detail::TweenTrack> track_;
  float duration_;
  float delay_ = 0;
  double delayLeft_ = 0;
  double elapsed_ = 0;  // seconds into the current cycle
  int cycle_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = kDefaultEase;
  bool unscaled_ = false;
  bool paused_ = false;
  bool started_ = false;
  bool targetSet_ = false;
  bool guardSet_ = false;
  State state_ = State::Active;
  Ref<Object> target_;
  // What the setter itself depends on (the GameObject of a tweened
  // Transform); checked like the target.
  Ref<Object> guard_;
  std::function<void()> onStart_, onUpdate_, onStepComplete_, onComplete_;
};

}  // namespace engine
