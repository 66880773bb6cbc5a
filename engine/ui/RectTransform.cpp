#include "engine/ui/RectTransform.hpp"

namespace engine {

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 offset) {
  anchorMin = anchorMax = pivot = anchor;
  sizeDelta = size;
  anchoredPosition = offset;
  return *this;
}

RectTransform& RectTransform::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {-2 * inset, -2 * inset};
  anchoredPosition = {0, 0};
  return *this;
}

UiRect RectTransform::RectIn(const UiRect& parent) const {
  const Vec2 boxMin = parent.min + anchorMin * parent.size;
  const Vec2 boxSize = (anchorMax - anchorMin) * parent.size;
  const Vec2 size = boxSize + sizeDelta;
  const Vec2 pivotPoint = boxMin + pivot * boxSize + anchoredPosition;
  return UiRect{pivotPoint - pivot * size, size};
}

}  // namespace engine
