/*
 * Solves anchors, pivot and size into a rect within the parent's. Place and Stretch copy a built
 * RectLayout into the component's own fields, while the portrait variants store it whole in
 * `portrait`; RectIn then picks one of the two.
 */
#include "engine/ui/RectTransform.hpp"

namespace engine {

RectLayout RectLayout::Placed(Vec2 anchor, Vec2 size, Vec2 offset) {
  return {anchor, anchor, anchor, size, offset};
}

RectLayout RectLayout::Stretched(float inset) {
  // An inset of 10 in a 200 x 100 parent gives a size of 180 x 80 with its corner at (10, 10).
  return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {0, 0}};
}

UiRect RectLayout::RectIn(const UiRect& parent) const {
  const Vec2 boxMin = parent.min + anchorMin * parent.size;
  const Vec2 boxSize = (anchorMax - anchorMin) * parent.size;
  const Vec2 size = boxSize + sizeDelta;
  const Vec2 pivotPoint = boxMin + pivot * boxSize + anchoredPosition;
  return UiRect{pivotPoint - pivot * size, size};
}

namespace {
void Apply(RectTransform& rt, const RectLayout& l) {
  rt.anchorMin = l.anchorMin;
  rt.anchorMax = l.anchorMax;
  rt.pivot = l.pivot;
  rt.sizeDelta = l.sizeDelta;
  rt.anchoredPosition = l.anchoredPosition;
}
}  // namespace

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 offset) {
  Apply(*this, RectLayout::Placed(anchor, size, offset));
  return *this;
}

RectTransform& RectTransform::Stretch(float inset) {
  Apply(*this, RectLayout::Stretched(inset));
  return *this;
}

RectTransform& RectTransform::PlacePortrait(Vec2 anchor, Vec2 size, Vec2 offset) {
  portrait = RectLayout::Placed(anchor, size, offset);
  return *this;
}

RectTransform& RectTransform::StretchPortrait(float inset) {
  portrait = RectLayout::Stretched(inset);
  return *this;
}

UiRect RectTransform::RectIn(const UiRect& parent, bool portraitScreen) const {
  // Without a portrait layout, a portrait screen falls back to the normal one.
  if (portraitScreen && portrait) return portrait->RectIn(parent);
  return layout().RectIn(parent);
}

}  // namespace engine
