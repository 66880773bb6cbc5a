// The preview viewport as data: the layer it takes from the main view while
// live, its rect on screen from its widget, and its view from its eye.
#include "engine/render/PreviewViewport.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/ui/Canvas.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Vec2;
using engine::Vec3;
using hexcape::testing::SceneFixture;

TEST(PreviewViewport, TakesItsLayerFromTheMainViewOnlyWhileLive) {
  SceneFixture f;
  engine::Scene& scene = f.scene();
  engine::GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>().referenceResolution = {1920, 1080};
  engine::GameObject& widget = scene.CreateObject("Preview", &canvas.transform());
  widget.AddComponent<engine::RectTransform>().Place({1, 0}, {400, 300}, {-100, 50});
  auto& a = widget.AddComponent<engine::PreviewViewport>();
  a.layer = 30;
  auto& b = scene.CreateObject("Other", &canvas.transform()).AddComponent<engine::PreviewViewport>();
  b.layer = 29;
  const engine::RenderWorld& world = scene.GetSystem<engine::RenderWorld>();
  EXPECT_EQ(world.previews().size(), 2u);
  EXPECT_EQ(world.mainViewLayers(), ~((1u << 30) | (1u << 29)));
  widget.SetActive(false);
  EXPECT_EQ(world.mainViewLayers(), ~(1u << 29));
  b.SetEnabled(false);
  EXPECT_EQ(world.mainViewLayers(), ~0u);
  EXPECT_TRUE(world.previews().empty());

  widget.SetActive(true);
  // The widget's rect, scaled with the canvas: half the reference size.
  const auto rect = a.ScreenRect({960, 540});
  ASSERT_TRUE(rect.has_value());
  EXPECT_EQ(rect->min, Vec2(1920 - 100 - 400, 50) * 0.5f);
  EXPECT_EQ(rect->size, Vec2(400, 300) * 0.5f);

  engine::GameObject& eye = scene.CreateObject("Eye");
  eye.transform().SetPositionAndRotation({1, 2, 3}, engine::LookRotation(Vec3(0, 0, -1)));
  a.eye = eye;
  a.fieldOfView = 25;
  const engine::RenderView v = a.view();
  EXPECT_EQ(v.position, Vec3(1, 2, 3));
  EXPECT_NEAR(glm::length(v.rotation * Vec3(0, 0, 1) - Vec3(0, 0, -1)), 0, 1e-5f);
  EXPECT_EQ(v.fieldOfView, 25);
}

}  // namespace
