/*
 * Checks where widgets end up on screen and what is handed over for drawing. The first test works
 * on a bare RectTransform and a parent rect, with no scene. The others build widgets on the
 * fixture's canvas and ask the UI system for a placement or a whole draw list at a given screen
 * size. Both are worked out from the scene as it stands at the call, so these tests change widgets
 * and query again without running a frame in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Transform.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace {

using engine::RectTransform;
using engine::UiRect;
using engine::Vec2;
using hexcape::testing::UiTest;

TEST(RectTransform, AnchorsPivotSizeAndOffsetPlaceTheRect) {
  // The parent does not start at the origin, so a result that forgot to add its corner would show.
  // Its right edge is at 1100 and its bottom edge at 850.
  const UiRect parent{{100, 50}, {1000, 800}};
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, offset;
    UiRect want;
  };
  // The size is the span between the anchors plus sizeDelta, and the pivot is the point of the
  // rect that sits on the anchor, moved by the offset. For "bottom-right" the anchor is (1100,
  // 850); less the full size and the offset that gives (890, 730). For "stretched, inset" the span
  // is 1000 x 800, so -40 leaves 960 x 760, centred on (600, 450), which starts at (120, 70).
  const std::vector<Case> cases = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {0, 0}, {{500, 400}, {200, 100}}},
      {"top-left", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 20}, {{110, 70}, {200, 100}}},
      {"bottom-right", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-10, -20}, {{890, 730}, {200, 100}}},
      {"pivot off the anchor",
       {1, 0},
       {1, 0},
       {0, 0},
       {200, 100},
       {0, 0},
       {{1100, 50}, {200, 100}}},
      {"stretched, inset", {0, 0}, {1, 1}, {.5f, .5f}, {-40, -40}, {0, 0}, {{120, 70}, {960, 760}}},
      {"bottom strip", {0, 1}, {1, 1}, {.5f, 1}, {0, 150}, {0, 0}, {{100, 700}, {1000, 150}}},
  };
  for (const Case& c : cases) {
    RectTransform rt;
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.sizeDelta = c.sizeDelta;
    rt.anchoredPosition = c.offset;
    const UiRect got = rt.RectIn(parent);
    EXPECT_EQ(got, c.want) << c.what << ": got " << got.min.x << "," << got.min.y << " "
                           << got.size.x << "x" << got.size.y;
  }
}

TEST_F(UiTest, TheReferenceLayoutIsScaledToFitTheScreen) {
  canvas->referenceResolution = {1080, 1920};
  // Anchored to the bottom-right corner, the widget has to end exactly at the screen's edge at
  // every scale.
  engine::GameObject& corner = Widget("corner", {1, 1}, {100, 200});
  struct Case {
    Vec2 screen;
    float scale;
    UiRect rect;
  };
  // One scale serves both axes, the smaller of the two ratios, so the whole reference fits. On
  // 1920 x 1080 the ratios are 1920 / 1080 = 1.78 and 1080 / 1920 = 0.5625; the second wins and
  // 100 x 200 becomes 56.25 x 112.5.
  const std::vector<Case> cases = {
      {{540, 960}, 0.5f, {{490, 860}, {50, 100}}},                      // same aspect, half size
      {{1920, 1080}, 0.5625f, {{1863.75f, 967.5f}, {56.25f, 112.5f}}},  // landscape: height decides
      {{1080, 1920}, 1, {{980, 1720}, {100, 200}}},
  };
  for (const Case& c : cases) {
    auto placed = engine::UiSystem::Place(corner, c.screen);
    // Stops here if there is no placement, since the lines below dereference it.
    ASSERT_TRUE(placed.has_value());
    EXPECT_FLOAT_EQ(placed->scale, c.scale);
    EXPECT_FLOAT_EQ(placed->rect.min.x, c.rect.min.x);
    EXPECT_FLOAT_EQ(placed->rect.min.y, c.rect.min.y);
    EXPECT_FLOAT_EQ(placed->rect.size.x, c.rect.size.x);
    EXPECT_FLOAT_EQ(placed->rect.size.y, c.rect.size.y);
  }
  // With no canvas above it there is no reference to scale from, so the result is empty instead of
  // a rect.
  engine::GameObject& loose = fx.scene().CreateObject("not on a canvas");
  EXPECT_FALSE(engine::UiSystem::Place(loose, {100, 100}).has_value());
}

TEST_F(UiTest, TheDrawListHoldsVisibleWidgetsInDrawOrderWithTheirOpacity) {
  engine::GameObject& menu = Group("menu");
  menu.GetComponent<engine::PanelGroup>()->alpha = 0.5f;
  engine::GameObject& inner = Group("inner", &menu);
  // Opacities of nested groups multiply: the title gets 0.5 * 0.5 = 0.25, while the bar, directly
  // in the menu, gets 0.5.
  inner.GetComponent<engine::PanelGroup>()->alpha = 0.5f;
  engine::GameObject& title = Widget("title", {.5f, 0}, {400, 100}, &inner);
  title.AddComponent<engine::Label>().text = "Lv. 1";
  engine::GameObject& bar = Widget("bar", {.5f, .5f}, {400, 50}, &menu);
  bar.AddComponent<engine::Image>().SetFillAmount(1.5f);
  engine::GameObject& off = Widget("switched off", {.5f, .5f}, {10, 10}, &menu);
  off.AddComponent<engine::Label>();
  // An inactive widget is left out of the list altogether, as is the label below, whose group has
  // zero opacity.
  off.SetActive(false);
  engine::GameObject& hidden = Group("results");
  hidden.GetComponent<engine::PanelGroup>()->alpha = 0;
  Widget("result label", {.5f, .5f}, {10, 10}, &hidden).AddComponent<engine::Label>();

  // A second canvas with a higher sort order draws on top of the first.
  engine::GameObject& overlayObject = fx.scene().CreateObject("Overlay");
  // The fixture's own canvas keeps its default sort order, which the expected list places between
  // -1 and 1.
  overlayObject.AddComponent<engine::Canvas>().sortOrder = 1;
  engine::GameObject& fade = fx.scene().CreateObject("fade", &overlayObject.transform());
  // Stretched over its canvas, this rect covers the full screen whatever the canvas scale is, so
  // the check at the end needs no reference resolution.
  fade.AddComponent<engine::RectTransform>().Stretch();
  fade.AddComponent<engine::Image>();
  // Created after the overlay but sorted below it.
  engine::GameObject& hud = fx.scene().CreateObject("Hud");
  hud.AddComponent<engine::Canvas>().sortOrder = -1;
  engine::GameObject& money = fx.scene().CreateObject("money", &hud.transform());
  money.AddComponent<engine::Label>();

  const std::vector<engine::UiDrawItem> items = ui().DrawList({1000, 1000});
  // Comparing names checks order and content together: the canvases by sort order, then the
  // widgets within each in the order they were created. Groups draw nothing themselves and do not
  // appear.
  std::vector<std::string> names;
  for (const auto& item : items) names.push_back(item.object->name());
  EXPECT_EQ(names, (std::vector<std::string>{"money", "title", "bar", "fade"}));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_FLOAT_EQ(items[1].opacity, 0.25f);
  EXPECT_EQ(items[1].label->text, "Lv. 1");
  EXPECT_EQ(items[1].rect, (UiRect{{300, 0}, {400, 100}}));
  EXPECT_FLOAT_EQ(items[2].opacity, 0.5f);
  EXPECT_FLOAT_EQ(items[2].image->fillAmount(), 1.0f);  // clamped
  EXPECT_EQ(items[3].rect, (UiRect{{0, 0}, {1000, 1000}}));
}

}  // namespace

namespace {

TEST_F(UiTest, AScaledWidgetGrowsAboutItsCentreWithItsChildrenAndText) {
  // Anchored at the top-left with an offset of 100 each way, the pill covers (100, 100) to (300,
  // 200), so its centre is (200, 150).
  engine::GameObject& pill = Widget("pill", {0, 0}, {200, 100}, nullptr, {100, 100});
  pill.AddComponent<engine::Label>().text = "42";
  engine::GameObject& icon = Widget("icon", {0, 0}, {50, 50}, &pill);
  icon.AddComponent<engine::Image>();
  // Growth is about the centre and not the top-left anchor: 300 x 150 around (200, 150) starts at
  // (50, 75). The icon sits in the pill's top-left corner, so it moves to the same point and its
  // 50 becomes 75.
  pill.transform().SetLocalScale(engine::Vec3(1.5f));
  const std::vector<engine::UiDrawItem> items = ui().DrawList({1000, 1000});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].rect, (UiRect{{50, 75}, {300, 150}}));
  EXPECT_FLOAT_EQ(items[0].scale, 1.5f) << "the label's font grows too";
  EXPECT_EQ(items[1].rect, (UiRect{{50, 75}, {75, 75}})) << "a child grows with its parent";
  // The scale is applied when the list is made and is not kept in the rect, so setting it back to
  // 1 restores the first layout exactly.
  pill.transform().SetLocalScale(engine::Vec3(1));
  EXPECT_EQ(ui().DrawList({1000, 1000})[0].rect, (UiRect{{100, 100}, {200, 100}}));
}

}  // namespace
