// Ease curves: maps a linear progress t in [0, 1] to an eased progress.
// Every curve returns exactly 0 at t <= 0 and exactly 1 at t >= 1; Back and
// Elastic overshoot in between.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

// clang-format off
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
// The ease of a new tween.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress of `t` (clamped to [0, 1]).
float Evaluate(Ease ease, float t);
// "Linear", "InOutSine", ...; ParseEase accepts exactly these names.
std::string_view EaseName(Ease ease);
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace engine
