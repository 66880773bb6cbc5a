// Tweens: the ways to start a tween (see Tween.hpp for the handle).
//
//   // A value through a getter and a setter; the value type (int, float or
//   // Vec3) comes from `end`. Ints are rounded to the nearest.
//   Tweens::To(scene, [&] { return gain; }, [&](float v) { gain = v; }, 0.0f, 0.4f)
//       .SetTarget(&camera);
//
//   // Transform helpers: they belong to the transform's GameObject (their
//   // target by default), so Tweens::Kill(object) stops them, and they stop
//   // silently when that object is destroyed.
//   Tweens::DoScale(button.transform(), 1.05f, 2.0f).SetEase(Ease::Linear).SetLoops(-1,
//   LoopType::Yoyo); Tweens::DoLocalJump(hostage.transform(), spot, 2.0f, 1,
//   0.5f).SetEase(Ease::OutSine);
#pragma once

#include <functional>
#include <type_traits>

#include "engine/core/Math.hpp"
#include "engine/tween/Tween.hpp"

namespace engine {

class Component;
class GameObject;
class Scene;
class Transform;

class Tweens {
 public:
  template <class T>
  static Tween& To(Scene& scene, std::type_identity_t<std::function<T()>> getter,
                   std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, Vec3>,
                  "tweens animate int, float or Vec3 values");
    return ToValue(scene, std::move(getter), std::move(setter), end, duration);
  }

  // Local scale to `end` (a float scales all three axes).
  static Tween& DoScale(Transform& transform, Vec3 end, float duration);
  static Tween& DoScale(Transform& transform, float end, float duration);
  // Local position to `end`.
  static Tween& DoLocalMove(Transform& transform, Vec3 end, float duration);
  // Hops the local position to `end`: x and z move along the eased
  // progress, y follows the straight line plus `hops` arcs of `height`
  // units. Ends exactly on `end`.
  static Tween& DoLocalJump(Transform& transform, Vec3 end, float height, int hops, float duration);
  // Shakes the local scale around its start by up to `punch` in a decaying
  // oscillation of `vibrato` swings (elasticity 0..1: how far it swings back
  // below the start). Ends exactly on the start scale.
  static Tween& DoPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10,
                             float elasticity = 1);
  // A pulse: local scale to `peak` over `halfCycle` seconds and back,
  // endlessly (InOutSine, yo-yo loops; change either on the handle).
  static Tween& DoPulseScale(Transform& transform, Vec3 peak, float halfCycle);
  // An opacity in [0, 1] through a getter and a setter (panel groups,
  // materials); `end` is clamped to [0, 1].
  static Tween& DoFade(Scene& scene, std::function<float()> getter,
                       std::function<void(float)> setter, float end, float duration);

  // Kills every tween of `target` (see Tween::Kill); returns how many.
  static int Kill(Scene& scene, const Object* target, bool complete = false);
  static int Kill(GameObject& target, bool complete = false);
  static int Kill(Component& target, bool complete = false);
  // `target` has active tweens.
  static bool IsTweening(Scene& scene, const Object* target);

 private:
  static Tween& ToValue(Scene&, std::function<int()>, std::function<void(int)>, int, float);
  static Tween& ToValue(Scene&, std::function<float()>, std::function<void(float)>, float, float);
  static Tween& ToValue(Scene&, std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
};

}  // namespace engine
