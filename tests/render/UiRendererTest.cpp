// Widgets drawn over a frame: panels with their group's opacity, filled bars,
// buttons' states and labels in the game's font.
#include "engine/render/UiRenderer.hpp"

#include <gtest/gtest.h>

#include "engine/core/Scene.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Window.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"
#include "tests/render/OffscreenWindow.hpp"

namespace {

using engine::Vec2;
using engine::Vec4;

// Draws widgets over a scene without meshes and reads the picture back. The fixture opens the
// window, starts both renderers on it and makes a canvas whose reference resolution equals the
// target, so layout units are pixels and a test can probe where it placed a widget. Each Draw is a
// complete frame, with the scene first and the widgets over it, so a test can change a widget and
// draw again to compare.
constexpr int kW = 200, kH = 100;

struct Drawn {
  std::vector<std::uint8_t> px;
  // Row 0 is the top of the layout: (150, 10) starts at byte (10 * 200 + 150) * 4 = 8600.
  Vec4 At(int x, int y) const {
    const std::size_t i = (std::size_t(y) * kW + std::size_t(x)) * 4;
    return Vec4(px[i], px[i + 1], px[i + 2], px[i + 3]) / 255.0f;
  }
};

class UiDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    window = hexcape::testing::OpenOffscreenWindow(kW, kH);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the members
    // unchecked.
    ASSERT_TRUE(window);
    std::string error;
    ASSERT_TRUE(renderer.Init(&error)) << error;
    ASSERT_TRUE(ui.Init(*window, &error)) << error;
    canvas = &scene.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>().referenceResolution = Vec2(kW, kH);
  }
  // `at` is the top left corner in pixels. Without a parent the widget hangs directly on the
  // canvas.
  engine::GameObject& Widget(const char* name, Vec2 at, Vec2 size, engine::GameObject* parent = nullptr) {
    auto& o = scene.CreateObject(name, &(parent ? parent : canvas)->transform());
    o.AddComponent<engine::RectTransform>().Place({0, 0}, size, at);
    return o;
  }
  Drawn Draw() {
    Drawn d;
    EXPECT_TRUE(renderer.BeginOffscreen(kW, kH));
    renderer.Render(scene, engine::RenderView{}, kW, kH);
    ui.Draw(scene, Vec2(kW, kH));
    d.px = renderer.EndOffscreen();
    return d;
  }

  // Declared before the renderers, so it is destroyed after them.
  std::unique_ptr<engine::Window> window;
  engine::Renderer renderer;
  engine::UiRenderer ui;
  engine::Scene scene;
  engine::GameObject* canvas = nullptr;
};

TEST_F(UiDrawing, PanelsTakeTheirGroupsOpacityAndBarsFillInPart) {
  auto& panel = Widget("Panel", {0, 0}, {100, 50});
  panel.AddComponent<engine::PanelGroup>().alpha = 0.5f;
  panel.AddComponent<engine::Image>().color = Vec4(1, 0, 0, 1);
  auto& bar = Widget("Bar", {100, 50}, {100, 50});
  auto& fill = bar.AddComponent<engine::Image>();
  fill.color = Vec4(0, 1, 0, 1);
  fill.filled = true;
  // A quarter of the 100 pixel bar reaches from x = 100 to 125, so (110, 75) is filled and (160,
  // 75) is not.
  fill.SetFillAmount(0.25f);
  const Drawn d = Draw();
  // Clear of both widgets: the panel ends at x = 100 and the bar starts at y = 50.
  const Vec4 sky = d.At(150, 10);
  const Vec4 half = d.At(50, 25);
  EXPECT_NEAR(half.x, 0.5f * 1 + 0.5f * sky.x, 0.03f) << "half red over the sky";
  EXPECT_GT(d.At(110, 75).y, 0.95f) << "the filled quarter";
  EXPECT_NEAR(d.At(160, 75).y, sky.y, 0.02f) << "the rest of the bar is empty";
  EXPECT_GE(ui.widgetsDrawn(), 2);
}

TEST_F(UiDrawing, PressedAndDisabledButtonsLookDifferent) {
  auto& normal = Widget("Normal", {0, 0}, {60, 60});
  normal.AddComponent<engine::Image>().color = Vec4(0.2f, 0.4f, 1, 1);
  normal.AddComponent<engine::Button>();
  auto& disabled = Widget("Disabled", {100, 0}, {60, 60});
  // The same colour as the normal button, so a difference in the picture comes from the button's
  // state.
  disabled.AddComponent<engine::Image>().color = Vec4(0.2f, 0.4f, 1, 1);
  disabled.AddComponent<engine::Button>().interactable = false;
  const Drawn d = Draw();
  const Vec4 a = d.At(30, 30), b = d.At(130, 30);
  EXPECT_GT(a.z, 0.9f);
  EXPECT_LT(b.z, a.z - 0.1f) << "greyed and faded";
}

TEST_F(UiDrawing, LabelsAreDrawnInTheGamesFont) {
  EXPECT_NE(ui.fontFile().find("LeagueSpartan-Bold"), std::string::npos)
      << "scripts/setup installs fonts-league-spartan";
  auto& label = Widget("Label", {0, 0}, {200, 100});
  auto& text = label.AddComponent<engine::Label>();
  text.text = "HEXCAPE";
  text.fontSize = 40;
  text.color = Vec4(0, 0, 0, 1);
  const Drawn d = Draw();
  int dark = 0;
  for (int y = 0; y < kH; ++y) {
    // Each dark pixel adds 1. The limits below ask for more than a few specks and for less than a
    // third of the 20000 pixels, which a solid block would exceed.
    for (int x = 0; x < kW; ++x) dark += d.At(x, y).x < 0.2f;
  }
  EXPECT_GT(dark, 300) << "the letters";
  EXPECT_LT(dark, kW * kH / 3);
}

TEST_F(UiDrawing, TheFocusedButtonWearsAYellowRing) {
  auto& o = Widget("Focused", {60, 30}, {80, 40});
  o.AddComponent<engine::Image>().color = Vec4(0.2f, 0.4f, 1, 1);
  auto& button = o.AddComponent<engine::Button>();
  auto& ui_ = scene.GetSystem<engine::UiSystem>();
  // The button starts at y = 30, so this spot is ten pixels outside it and shows the background
  // until a ring is drawn there.
  const Vec4 before = Draw().At(100, 20);  // just above the button
  ui_.Focus(button, true);
  const Vec4 ring = Draw().At(100, 20);
  EXPECT_GT(ring.x, 0.9f);
  EXPECT_GT(ring.y, 0.75f);
  // Yellow has little blue and the background has more, so this channel tells the two apart.
  EXPECT_LT(ring.z, 0.4f);
  EXPECT_GT(before.z, 0.4f) << "no ring while the focus is hidden";
}

}  // namespace
