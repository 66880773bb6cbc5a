/*
 * Builds the ready-made tweens for values, fades and transforms. Each factory wraps its parameters
 * in a track and hands it to the scene's TweenSystem through Start, or through OnTransform when a
 * GameObject is involved. The track reads its start value in Begin, when the tween starts rather
 * than when it is created, and Apply then writes the value for each eased progress. Eased progress
 * can leave 0 to 1 with the Back and Elastic curves, and each track deals with that in its own
 * way.
 */
#include "engine/tween/Tweens.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/tween/TweenTrack.hpp"

namespace engine {

namespace {

// a at t = 0 and b at t = 1, exactly.
float Mix(float a, float b, float t) {
  // The shorter a + (b - a) * t can miss b through rounding: in float, a = 100000000 and b = 1
  // would end at 0.
  return a * (1 - t) + b * t;
}
Vec3 Mix(Vec3 a, Vec3 b, float t) {
  return a * (1 - t) + b * t;
}

// Animates a value through a getter and a setter. With an empty getter it starts from T{}; with an
// empty setter it writes nothing.
template <class T>
class ValueTrack final : public detail::TweenTrack {
 public:
  ValueTrack(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void Begin() override { start_ = get_ ? get_() : T{}; }
  void Apply(float eased, float /*linear*/) override {
    if (!set_) return;
    // Integers are mixed in double, as float cannot hold every int above 2^24, and then rounded to
    // the nearest, halves away from zero: from 0 to 10 at 0.25 gives 2.5, written as 3.
    if constexpr (std::is_same_v<T, int>) {
      const double v =
          static_cast<double>(start_) * (1 - eased) + static_cast<double>(end_) * eased;
      set_(static_cast<int>(std::lround(v)));
    } else {
      set_(Mix(start_, end_, eased));
    }
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{};
  T end_;
};

// Start, end and every written value are clamped to 0..1, so a curve that overshoots, such as
// OutBack, holds at the limit instead of passing it.
class FadeTrack final : public detail::TweenTrack {
 public:
  FadeTrack(std::function<float()> get, std::function<void(float)> set, float end)
      : get_(std::move(get)), set_(std::move(set)), end_(std::clamp(end, 0.0f, 1.0f)) {}
  void Begin() override { start_ = get_ ? std::clamp(get_(), 0.0f, 1.0f) : 0; }
  void Apply(float eased, float) override {
    if (set_) set_(std::clamp(Mix(start_, end_, eased), 0.0f, 1.0f));
  }

 private:
  std::function<float()> get_;
  std::function<void(float)> set_;
  float start_ = 0;
  float end_;
};

enum class Channel { LocalPosition, LocalScale };

// Read and Write must agree on the channel; anything other than LocalPosition is taken as the
// scale in both, so a new channel needs a case in each.
Vec3 Read(Transform& t, Channel c) {
  return c == Channel::LocalPosition ? t.localPosition() : t.localScale();
}
void Write(Transform& t, Channel c, Vec3 v) {
  if (c == Channel::LocalPosition) {
    t.SetLocalPosition(v);
  } else {
    t.SetLocalScale(v);
  }
}

// The transform lives as long as its GameObject, which guards the tween.
class TransformTrack final : public detail::TweenTrack {
 public:
  TransformTrack(Transform& t, Channel c, Vec3 end) : t_(t), c_(c), end_(end) {}
  void Begin() override { start_ = Read(t_, c_); }
  void Apply(float eased, float) override { Write(t_, c_, Mix(start_, end_, eased)); }

 private:
  Transform& t_;
  Channel c_;
  Vec3 start_{};
  Vec3 end_;
};

// Moves in a straight line and adds equal parabolic hops to y; a hop count below 1 becomes 1.
class JumpTrack final : public detail::TweenTrack {
 public:
  JumpTrack(Transform& t, Vec3 end, float height, int hops)
      : t_(t), end_(end), height_(height), hops_(std::max(hops, 1)) {}
  void Begin() override { start_ = t_.localPosition(); }
  void Apply(float eased, float) override {
    Vec3 p = Mix(start_, end_, eased);
    // Past either end no hop is added, or an overshooting curve would begin an extra one.
    if (eased > 0 && eased < 1) {
      const float u = eased * static_cast<float>(hops_);
      const float phase = u - std::floor(u);
      // 4 * phase * (1 - phase) is 0 at both ends of a hop and 1 in its middle. With 2 hops and
      // height 3, progress 0.25 is the top of the first hop (+3), and 0.375 gives phase 0.75 and
      // +2.25.
      p.y += height_ * 4 * phase * (1 - phase);
    }
    t_.SetLocalPosition(p);
  }

 private:
  Transform& t_;
  Vec3 start_{};
  Vec3 end_;
  float height_;
  int hops_;
};

// Swings the local scale around its start value; vibrato is the number of half-waves, at least 1.
class PunchTrack final : public detail::TweenTrack {
 public:
  PunchTrack(Transform& t, Vec3 punch, int vibrato, float elasticity)
      : t_(t),
        punch_(punch),
        vibrato_(std::max(vibrato, 1)),
        elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {}
  void Begin() override { start_ = t_.localScale(); }
  void Apply(float eased, float) override {
    // The ends write the start scale itself, so no rounding error from the sine stays behind in
    // the transform.
    if (eased <= 0 || eased >= 1) {
      t_.SetLocalScale(start_);
      return;
    }
    // Decaying swings: positive half-waves at full size, negative ones
    // scaled by the elasticity.
    float s = std::sin(eased * static_cast<float>(vibrato_) * kPi);
    if (s < 0) s *= elasticity_;
    // The swing fades linearly to nothing. With vibrato 4 and elasticity 0.5, progress 0.375 gives
    // a sine of -1, reduced to -0.5 and then by 0.625 to about -0.31 of the punch.
    t_.SetLocalScale(start_ + punch_ * (s * (1 - eased)));
  }

 private:
  Transform& t_;
  Vec3 punch_;
  int vibrato_;
  float elasticity_;
  Vec3 start_{};
};

Tween& Start(Scene& scene, std::unique_ptr<detail::TweenTrack> track, float duration,
             Ref<Object> guard = {}) {
  return scene.GetSystem<TweenSystem>().Add(std::move(track), duration, std::move(guard));
}

// The GameObject serves as both guard and target. As target it lets Kill find the tween, but
// callers may replace it with SetTarget; the guard stays and keeps the track from using its
// Transform reference after the object is destroyed.
Tween& OnTransform(Transform& t, std::unique_ptr<detail::TweenTrack> track, float duration) {
  GameObject& go = t.gameObject();
  return Start(go.scene(), std::move(track), duration, Ref<Object>(&go)).SetTarget(&go);
}

}  // namespace

// The ToValue tweens get neither guard nor target, so callers whose functions refer to an object
// should chain SetTarget.
Tween& Tweens::ToValue(Scene& scene, std::function<int()> get, std::function<void(int)> set,
                       int end, float d) {
  return Start(scene, std::make_unique<ValueTrack<int>>(std::move(get), std::move(set), end), d);
}
Tween& Tweens::ToValue(Scene& scene, std::function<float()> get, std::function<void(float)> set,
                       float end, float d) {
  return Start(scene, std::make_unique<ValueTrack<float>>(std::move(get), std::move(set), end), d);
}
Tween& Tweens::ToValue(Scene& scene, std::function<Vec3()> get, std::function<void(Vec3)> set,
                       Vec3 end, float d) {
  return Start(scene, std::make_unique<ValueTrack<Vec3>>(std::move(get), std::move(set), end), d);
}

Tween& Tweens::DoScale(Transform& t, Vec3 end, float duration) {
  return OnTransform(t, std::make_unique<TransformTrack>(t, Channel::LocalScale, end), duration);
}
Tween& Tweens::DoScale(Transform& t, float end, float duration) {
  return DoScale(t, Vec3(end), duration);
}

// Adding a tween does not stop earlier ones: two moves on one transform both keep writing its
// position.
Tween& Tweens::DoLocalMove(Transform& t, Vec3 end, float duration) {
  return OnTransform(t, std::make_unique<TransformTrack>(t, Channel::LocalPosition, end), duration);
}

Tween& Tweens::DoLocalJump(Transform& t, Vec3 end, float height, int hops, float duration) {
  return OnTransform(t, std::make_unique<JumpTrack>(t, end, height, hops), duration);
}

Tween& Tweens::DoPunchScale(Transform& t, Vec3 punch, float duration, int vibrato,
                            float elasticity) {
  // Linear keeps the swings evenly spaced; the default OutQuad would crowd them towards the start.
  return OnTransform(t, std::make_unique<PunchTrack>(t, punch, vibrato, elasticity), duration)
      .SetEase(Ease::Linear);
}

// A full pulse takes two half cycles, out to the peak and back. It has no end of its own and runs
// until it is killed or its GameObject is destroyed.
Tween& Tweens::DoPulseScale(Transform& t, Vec3 peak, float halfCycle) {
  return DoScale(t, peak, halfCycle).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

Tween& Tweens::DoFade(Scene& scene, std::function<float()> get, std::function<void(float)> set,
                      float end, float duration) {
  return Start(scene, std::make_unique<FadeTrack>(std::move(get), std::move(set), end), duration);
}

int Tweens::Kill(Scene& scene, const Object* target, bool complete) {
  // FindSystem may give null, which means there is nothing to kill.
  TweenSystem* system = scene.FindSystem<TweenSystem>();
  return system ? system->Kill(target, complete) : 0;
}
int Tweens::Kill(GameObject& target, bool complete) {
  return Kill(target.scene(), &target, complete);
}
// Targets are compared by identity, so this does not reach the transform tweens above, whose
// default target is the GameObject.
int Tweens::Kill(Component& target, bool complete) {
  return Kill(target.scene(), &target, complete);
}

bool Tweens::IsTweening(Scene& scene, const Object* target) {
  TweenSystem* system = scene.FindSystem<TweenSystem>();
  // Paused and delayed tweens count as tweening too.
  return system && system->Count(target) > 0;
}

}  // namespace engine
