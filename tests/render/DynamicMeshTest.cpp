// A dynamic mesh drawn for real: the picture follows each replacement of
// its data, an unchanged mesh is not sent again, and the renderer lets a
// mesh go once nothing else holds it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "tests/render/OffscreenWindow.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Vec3;

constexpr int kW = 160, kH = 90;

bool Red(const std::vector<std::uint8_t>& px, int x, int y) {
  const std::size_t i = (std::size_t(y) * kW + std::size_t(x)) * 4;
  return px[i] > 150 && px[i + 1] < 80 && px[i + 2] < 80;
}

// A square facing the camera, from x0 to x1 and y -1 to 1.
engine::MeshData Square(float x0, float x1) {
  engine::MeshData d;
  d.positions = {{x0, -1, 0}, {x0, 1, 0}, {x1, 1, 0}, {x1, -1, 0}};
  d.normals.assign(4, Vec3(0, 0, -1));
  d.indices = {0, 1, 2, 0, 2, 3};
  return d;
}

TEST(DynamicMesh, ThePictureFollowsItsDataAndTheRendererLetsItGo) {
  hexcape::testing::OffscreenPainter painter;
  ASSERT_TRUE(painter.Open(kW, kH));
  hexcape::testing::SceneFixture f;
  engine::Material red;
  red.color = engine::Vec4(1, 0, 0, 1);
  red.unlit = true;
  auto dynamic = std::make_unique<engine::DynamicMesh>("TestSquare");
  dynamic->Replace(Square(-4, -1));
  engine::GameObject& square = f.scene().CreateObject("Square");
  square.AddComponent<engine::MeshRenderer>(
            "", engine::MaterialList{std::make_shared<const engine::Material>(red)})
      .SetMesh(dynamic->mesh());
  f.Frames(1);
  engine::RenderView view;
  view.position = Vec3(0, 0, -6);
  view.rotation = engine::LookRotation(Vec3(0, 0, 1));

  std::vector<std::uint8_t> px = painter.Draw(f.scene(), view);
  const int left = kW / 2 - 30, right = kW / 2 + 30;  // x = -2.3 and 2.3
  EXPECT_TRUE(Red(px, left, kH / 2));
  EXPECT_FALSE(Red(px, right, kH / 2));
  EXPECT_EQ(painter.renderer.stats().meshUploads, 1);
  const int held = painter.renderer.stats().meshesHeld;

  dynamic->Replace(Square(1, 4));
  px = painter.Draw(f.scene(), view);
  EXPECT_FALSE(Red(px, left, kH / 2)) << "the old data is gone";
  EXPECT_TRUE(Red(px, right, kH / 2));
  EXPECT_EQ(painter.renderer.stats().meshUploads, 1) << "sent again";
  EXPECT_EQ(painter.renderer.stats().meshesHeld, held) << "in the same place";
  painter.Draw(f.scene(), view);
  EXPECT_EQ(painter.renderer.stats().meshUploads, 0) << "unchanged";

  f.scene().Destroy(square);
  f.Frames(1);
  dynamic.reset();
  painter.Draw(f.scene(), view);
  EXPECT_EQ(painter.renderer.stats().meshesHeld, held - 1);
}

}  // namespace
