// UiGrid: lays its children out in rows of `columns` cells from the top
// left, each child `cell` canvas units in size with `spacing` between them;
// the rows are centred across this widget's width. Children without a
// RectTransform keep their place. It places them again only when the
// children or the grid's own numbers changed since it last did.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class UiGrid : public engine::Component {
 public:
  int columns = 4;
  engine::Vec2 cell{200, 200};  // canvas units
  engine::Vec2 spacing{20, 20};
  float top = 0;  // canvas units above the first row

  // The top-left corner of cell `index` from the top centre of this widget.
  engine::Vec2 CellOffset(int index) const;

 protected:
  void LateUpdate() override;

 private:
  // The children and the numbers are those it last placed from.
  bool UpToDate() const;

  std::vector<engine::Ref<engine::GameObject>> placedChildren_;
  int placedColumns_ = 0;
  engine::Vec2 placedCell_{0}, placedSpacing_{0};
  float placedTop_ = 0;
};

}  // namespace game
