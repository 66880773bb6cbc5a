/*
 * Places children in rows of equal cells, centred across the parent, and repeats the work only
 * when a setting or the child list has changed.
 */
#include "game/ui/UiGrid.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

// With 3 columns, cells 100 by 100 and spacing 10, a row is 320 wide; index 4 is column 1, row 1,
// so x is -160 + 110 = -50 and y is top + 110.
engine::Vec2 UiGrid::CellOffset(int index) const {
  const int perRow = std::max(columns, 1);
  const float rowWidth = float(perRow) * cell.x + float(perRow - 1) * spacing.x;
  const int column = index % perRow, row = index / perRow;
  return {-0.5f * rowWidth + float(column) * (cell.x + spacing.x),
          top + float(row) * (cell.y + spacing.y)};
}

bool UiGrid::UpToDate() const {
  const auto& children = transform().children();
  if (columns != placedColumns_ || cell != placedCell_ || spacing != placedSpacing_ ||
      top != placedTop_ || children.size() != placedChildren_.size())
    return false;
  // Compared one by one, so a reorder at the same count is noticed.
  for (std::size_t i = 0; i < children.size(); ++i)
    if (placedChildren_[i].get() != &children[i]->gameObject()) return false;
  return true;
}

void UiGrid::LateUpdate() {
  if (UpToDate()) return;
  placedColumns_ = columns;
  placedCell_ = cell;
  placedSpacing_ = spacing;
  placedTop_ = top;
  placedChildren_.clear();
  int i = 0;
  for (engine::Transform* child : transform().children()) {
    placedChildren_.emplace_back(child->gameObject());
    if (auto* rt = child->gameObject().GetComponent<engine::RectTransform>()) {
      rt->Place({0, 0}, cell, CellOffset(i));  // the pivot at the cell's top left
      rt->anchorMin = rt->anchorMax = {0.5f, 0};
    }
    // Children without a RectTransform still use up a cell.
    ++i;
  }
}

}  // namespace game
