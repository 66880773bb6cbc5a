// A model's far stand-in drawn for real: chosen by the pixels a unit of the
// model covers (distance, field of view and picture size together), and
// refused with one error line when its slots do not match.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "tests/render/OffscreenWindow.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Vec3;

// "FarTestBox" (one slot, ten triangles) stands in as "FarTestQuad" (two)
// below 20 pixels per unit; "FarTestTwoSlots" names a stand-in of one slot,
// "FarTestLost" one that does not exist.
void RegisterModels() {
  engine::MeshCatalogue::Register("FarTestBox", [] {
    engine::MeshBuilder b("FarTestBox");
    b.SkipDownwardFaces().SetFarModel("FarTestQuad", 20);
    b.AddBox(Vec3(0), Vec3(1));
    return b.Build();
  });
  engine::MeshCatalogue::Register("FarTestQuad", [] {
    engine::MeshBuilder b("FarTestQuad");
    b.AddQuad(Vec3(-0.5f, -0.5f, -0.5f), Vec3(-0.5f, 0.5f, -0.5f), Vec3(0.5f, 0.5f, -0.5f),
              Vec3(0.5f, -0.5f, -0.5f));
    return b.Build();
  });
  engine::MeshCatalogue::Register("FarTestTwoSlots", [] {
    engine::MeshBuilder b("FarTestTwoSlots");
    b.SkipDownwardFaces().SetFarModel("FarTestQuad", 20);
    b.BeginSlot();
    b.AddBox(Vec3(0), Vec3(1));
    b.BeginSlot();
    b.AddBox(Vec3(0, 1, 0), Vec3(0.5f));
    return b.Build();
  });
  engine::MeshCatalogue::Register("FarTestLost", [] {
    engine::MeshBuilder b("FarTestLost");
    b.SkipDownwardFaces().SetFarModel("FarTestNoSuchModel", 20);
    b.AddBox(Vec3(0), Vec3(1));
    return b.Build();
  });
}

struct FarScene {
  hexcape::testing::OffscreenPainter painter;
  hexcape::testing::SceneFixture f;
  engine::MeshRenderer* renderer = nullptr;

  bool Open(const char* model) {
    RegisterModels();
    if (!painter.Open(320, 180)) return false;
    auto material = std::make_shared<const engine::Material>();
    renderer = &f.scene().CreateObject("Thing").AddComponent<engine::MeshRenderer>(
        model, engine::MaterialList{material, material});
    f.Frames(1);
    return true;
  }
  // Draws the scene from `distance` in front of the model at `height` pixels
  // (60 degrees of view: one unit covers 0.866 * height / distance pixels).
  const engine::RenderStats& Draw(float distance, int height) {
    engine::RenderView view;
    view.position = Vec3(0, 0, -distance);
    view.rotation = engine::LookRotation(Vec3(0, 0, 1));
    view.fieldOfView = 60;
    EXPECT_TRUE(painter.renderer.BeginOffscreen(320, height));
    painter.renderer.Render(f.scene(), view, 320, height);
    painter.renderer.EndOffscreen();
    return painter.renderer.stats();
  }
};

TEST(FarModel, IsDrawnWhereAUnitCoversFewerPixelsThanTheModelAsks) {
  FarScene s;
  ASSERT_TRUE(s.Open("FarTestBox"));
  struct Case {
    float distance;
    int height;
    bool far;
  };
  // 20 pixels per unit: 7.8 units away at 180 pixels, 3.9 at 90.
  for (const Case c : {Case{4, 180, false}, Case{7, 180, false}, Case{9, 180, true},
                       Case{40, 180, true}, Case{4, 90, true}, Case{3, 90, false}}) {
    const engine::RenderStats& stats = s.Draw(c.distance, c.height);
    SCOPED_TRACE(testing::Message() << c.distance << " units away, " << c.height << " pixels");
    EXPECT_EQ(stats.far, c.far ? 1 : 0);
    EXPECT_EQ(stats.triangles, c.far ? 2 : 10);
  }
}

TEST(FarModel, WithOtherSlotsOrUnknownTheModelItselfIsDrawn) {
  struct Case {
    const char* model;
    int triangles;
    const char* error;
  };
  for (const Case c :
       {Case{"FarTestTwoSlots", 20, "far model 'FarTestQuad' has other slots (1 instead of 2)"},
        Case{"FarTestLost", 10, "FarTestNoSuchModel"}}) {
    SCOPED_TRACE(c.model);
    engine::Log::Capture log;
    FarScene s;
    ASSERT_TRUE(s.Open(c.model));
    for (int frame = 0; frame < 2; ++frame) {
      const engine::RenderStats& stats = s.Draw(40, 180);
      EXPECT_EQ(stats.far, 0);
      EXPECT_EQ(stats.triangles, c.triangles);
    }
    EXPECT_EQ(log.Count(engine::Log::Level::Error, c.error), 1) << "one line, not one a frame";
  }
}

}  // namespace
