/*
 * Builds a two-column grid in a test scene and watches where its children end up, frame by frame.
 * The test changes one thing at a time, runs the frame loop, then compares each child's position
 * with the grid's own CellOffset for its index. The layout happens during a frame, so every change
 * needs at least one frame before it can be checked.
 */
#include "game/ui/UiGrid.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/RectTransform.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::GameObject;
using engine::RectTransform;
using hexcape::testing::SceneFixture;

RectTransform& Cell(GameObject& grid, const char* name) {
  return grid.scene().CreateObject(name, &grid.transform()).AddComponent<RectTransform>();
}

TEST(UiGrid, PlacesItsChildrenAgainOnlyWhenTheyOrItsNumbersChange) {
  SceneFixture f;
  GameObject& o = f.scene().CreateObject("Grid");
  o.AddComponent<RectTransform>();
  auto& grid = o.AddComponent<game::UiGrid>();
  grid.columns = 2;
  grid.cell = {100, 50};
  grid.spacing = {10, 10};
  RectTransform& a = Cell(o, "A");
  RectTransform& b = Cell(o, "B");
  f.Frames(1);
  EXPECT_EQ(a.anchoredPosition, grid.CellOffset(0));
  EXPECT_EQ(b.anchoredPosition, grid.CellOffset(1));
  EXPECT_EQ(b.sizeDelta, grid.cell);

  // A position that no cell has, used as a marker: if the grid placed its children again without
  // cause, the next frame would overwrite it.
  a.anchoredPosition = {999, 999};
  f.Frames(1);
  EXPECT_EQ(a.anchoredPosition, engine::Vec2(999, 999)) << "nothing changed: left alone";

  RectTransform& c = Cell(o, "C");
  f.Frames(1);
  EXPECT_EQ(a.anchoredPosition, grid.CellOffset(0)) << "a child added: all placed again";
  EXPECT_EQ(c.anchoredPosition, grid.CellOffset(2));
  EXPECT_GT(c.anchoredPosition.y, a.anchoredPosition.y) << "on the second row";

  grid.columns = 3;
  f.Frames(1);
  EXPECT_EQ(c.anchoredPosition.y, a.anchoredPosition.y) << "three a row";

  // The third child moves from index 2 to index 1, so the index follows the children that remain
  // and not the order of creation.
  f.scene().Destroy(b.gameObject());
  f.Frames(2);
  EXPECT_EQ(c.anchoredPosition, grid.CellOffset(1)) << "a child gone: the others close up";
}

}  // namespace
