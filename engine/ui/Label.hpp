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
  float outline = 0;  // canvas units around each glyph; 0: a soft shadow only
  Vec4 outlineColor{0.1f, 0.12f, 0.22f, 1};
  // Shrinks the font so that the text fits the rect's width.
  bool fitWidth = true;
};

}  // namespace engine
