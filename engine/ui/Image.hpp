// Image: a picture drawn in its rect, tinted, optionally filled only in part
// (progress bars).
#pragma once

#include <algorithm>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial };

class Image final : public Component {
 public:
  std::string picture;  // picture name; empty draws a plain coloured rect
  Vec4 color{1, 1, 1, 1};
  bool filled = false;  // draw only fillAmount of the picture
  FillMethod fillMethod = FillMethod::Horizontal;
  bool raycastTarget = false;  // takes presses (and keeps them from the joystick)
  // Looks, in canvas units: a soft drop shadow below, a darker lip under
  // the picture (a button's depth), an outline around a named shape.
  float shadow = 0;
  float depth = 0;
  float outline = 0;
  Vec4 outlineColor{0.1f, 0.12f, 0.22f, 1};

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

 private:
  float fillAmount_ = 1;  // 0 to 1; from the left, the bottom, or clockwise from the top
};

}  // namespace engine
