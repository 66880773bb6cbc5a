// Label: a line (or lines) of text drawn in its rect.
#pragma once

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

enum class TextAlignment {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

class Label final : public Component {
 public:
  std::string text;
  float fontSize = 36;  // canvas units
  Vec4 color{1, 1, 1, 1};
  TextAlignment alignment = TextAlignment::Center;
};

}  // namespace engine
