// A preview viewport drawn for real: the objects of its layer appear in its
// widget's rect, from its own eye, and nowhere in the main view while it is
// live.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PreviewViewport.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "tests/render/OffscreenWindow.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Vec3;
using engine::Vec4;

// Draws one red cube on the layer that a preview viewport claims, then samples pixels to learn
// which view shows it. The test builds the cube, the eye and the widget, runs one frame, and
// paints the main view, the widgets and the previews in that order into one offscreen target. The
// same lambda paints twice, with the viewport enabled and then disabled, so that flag is what the
// two pictures differ by.
constexpr int kW = 320, kH = 180;
constexpr int kLayer = 30;

// Four bytes a pixel, rows of kW: (60, 60) starts at byte (60 * 320 + 60) * 4 = 77040. Nothing
// checks the bounds, so callers must stay inside kW by kH.
Vec4 At(const std::vector<std::uint8_t>& px, int x, int y) {
  const std::size_t i = (std::size_t(y) * kW + std::size_t(x)) * 4;
  return Vec4(px[i], px[i + 1], px[i + 2], px[i + 3]) / 255.0f;
}

bool Red(Vec4 c) { return c.x > 0.6f && c.y < 0.3f && c.z < 0.3f; }

TEST(PreviewViewport, DrawsItsLayerInItsRectAndHidesItFromTheMainView) {
  engine::MeshCatalogue::Register("PreviewTestCube", [] {
    engine::MeshBuilder b("PreviewTestCube");
    b.BeginSlot();
    b.AddBox(Vec3(0), Vec3(1));
    return b.Build();
  });
  hexcape::testing::OffscreenPainter painter;
  ASSERT_TRUE(painter.Open(kW, kH));
  hexcape::testing::SceneFixture f;
  engine::Scene& scene = f.scene();
  engine::GameObject& cube = scene.CreateObject("Cube");
  cube.SetLayer(kLayer);
  engine::Material red;
  red.color = Vec4(1, 0, 0, 1);
  // Without lighting the cube keeps its full red, which the fixed thresholds in Red() rely on.
  red.unlit = true;
  cube.AddComponent<engine::MeshRenderer>(
      "PreviewTestCube", engine::MaterialList{std::make_shared<const engine::Material>(red)});
  // The main view and the preview's eye both look at the cube from the front.
  engine::RenderView view;
  view.position = Vec3(0, 0, -4);
  view.rotation = engine::LookRotation(Vec3(0, 0, 1));
  engine::GameObject& eye = scene.CreateObject("Eye");
  eye.transform().SetPositionAndRotation(view.position, view.rotation);
  engine::GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>().referenceResolution = {float(kW), float(kH)};
  engine::GameObject& widget = scene.CreateObject("Preview", &canvas.transform());
  // Covers x and y from 10 to 110: (60, 60) is its centre, (5, 60) and (60, 115) fall just
  // outside, and so does the middle of the main view at (160, 90).
  widget.AddComponent<engine::RectTransform>().Place({0, 0}, {100, 100}, {10, 10});
  auto& preview = widget.AddComponent<engine::PreviewViewport>();
  preview.layer = kLayer;
  preview.eye = eye;
  f.Frames(1);

  auto draw = [&] {
    EXPECT_TRUE(painter.renderer.BeginOffscreen(kW, kH));
    painter.renderer.Render(scene, view, kW, kH);
    painter.ui.Draw(scene, engine::Vec2(kW, kH));
    painter.renderer.RenderPreviews(scene, engine::Vec2(kW, kH), kW, kH);
    return painter.renderer.EndOffscreen();
  };
  std::vector<std::uint8_t> px = draw();
  EXPECT_FALSE(Red(At(px, kW / 2, kH / 2))) << "left out of the main view";
  EXPECT_TRUE(Red(At(px, 60, 60))) << "drawn in the preview's rect";
  EXPECT_FALSE(Red(At(px, 5, 60))) << "and only there";
  EXPECT_FALSE(Red(At(px, 60, 115)));

  preview.SetEnabled(false);
  px = draw();
  EXPECT_TRUE(Red(At(px, kW / 2, kH / 2))) << "back in the main view without a live preview";
  EXPECT_FALSE(Red(At(px, 60, 30)));
}

}  // namespace
