// RectTransform: a widget's layout rect, relative to its parent's rect (or
// to the canvas for a top widget). Units are canvas units of the canvas's
// reference resolution; the origin is the top-left corner and y grows
// downwards, as on the screen.
//
//   anchorMin, anchorMax  corners of the anchor box as fractions of the
//                         parent rect ((0,0) top-left, (1,1) bottom-right)
//   pivot                 the point of the own rect that anchoredPosition
//                         places, as a fraction of the own size
//   sizeDelta             own size minus the anchor box's size
//   anchoredPosition      offset of the pivot from the pivot's point in the
//                         anchor box
// Equal anchors give a fixed-size widget; anchors (0,0)-(1,1) with zero
// sizeDelta stretch it over the parent.
//
// A widget may have a second layout for portrait screens (`portrait`), used
// under canvases that follow the screen's orientation.
#pragma once

#include <optional>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

struct UiRect {
  Vec2 min{0, 0};  // top-left corner
  Vec2 size{0, 0};

  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  // Edges included on the top and left, excluded on the bottom and right.
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
  }
  UiRect Scaled(float s) const { return UiRect{min * s, size * s}; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

struct RectLayout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};

  // The rect inside `parent`.
  UiRect RectIn(const UiRect& parent) const;
  // See RectTransform::Place and Stretch.
  static RectLayout Placed(Vec2 anchor, Vec2 size, Vec2 offset = {0, 0});
  static RectLayout Stretched(float inset = 0);
};

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};
  std::optional<RectLayout> portrait;  // the layout on portrait screens

  // A fixed-size rect anchored at one point of the parent, with the pivot
  // at the same fraction of the own rect (so (0,0) sits in the top-left
  // corner, (1,1) in the bottom-right one, (0.5,0.5) centred).
  RectTransform& Place(Vec2 anchor, Vec2 size, Vec2 offset = {0, 0});
  // Stretches over the parent, inset by `inset` on every side.
  RectTransform& Stretch(float inset = 0);

  // Sets the portrait layout to a placed (or stretched) rect.
  RectTransform& PlacePortrait(Vec2 anchor, Vec2 size, Vec2 offset = {0, 0});
  RectTransform& StretchPortrait(float inset = 0);

  RectLayout layout() const { return {anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition}; }
  // The own rect inside `parent`, in the portrait layout when `portraitScreen`
  // and there is one.
  UiRect RectIn(const UiRect& parent, bool portraitScreen = false) const;
};

}  // namespace engine
