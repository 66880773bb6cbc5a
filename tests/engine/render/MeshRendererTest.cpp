#include "engine/render/MeshRenderer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/MaterialList.hpp"
#include "engine/render/Mesh.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using hexcape::testing::SceneFixture;

TEST(MeshRenderer, UnknownModelsAreReportedOnce) {
  SceneFixture f;
  auto& r = f.scene().CreateObject("Thing").AddComponent<engine::MeshRenderer>("NoSuchModel");
  engine::Log::Capture log;
  EXPECT_EQ(r.mesh(), nullptr);
  EXPECT_EQ(r.mesh(), nullptr);
  EXPECT_EQ(log.errors(), 1);
}

// A renderer keeps the catalogue's record of its model, not a copy: it sees
// a model registered or replaced after it was made, and a new name.
TEST(MeshRenderer, FollowsTheCatalogueAndItsModelName) {
  SceneFixture f;
  auto build = [](float size) {
    return [size] {
      engine::MeshData d;
      d.positions = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}};
      d.normals.assign(3, engine::Vec3(0, 0, 1));
      d.indices = {0, 1, 2};
      return d;
    };
  };
  auto& r = f.scene().CreateObject("Thing").AddComponent<engine::MeshRenderer>("TestLateModel");
  EXPECT_EQ(r.model(), "TestLateModel");
  {
    engine::Log::Capture log;
    EXPECT_EQ(r.mesh(), nullptr);
    EXPECT_EQ(log.errors(), 1);
  }
  engine::MeshCatalogue::Register("TestLateModel", build(1));
  ASSERT_NE(r.mesh(), nullptr);
  EXPECT_EQ(r.mesh()->boundsMax.x, 1);
  EXPECT_EQ(r.mesh()->name, "TestLateModel");
  engine::MeshCatalogue::Register("TestLateModel", build(2));
  EXPECT_EQ(r.mesh()->boundsMax.x, 2) << "the replaced model";

  engine::MeshCatalogue::Register("TestOtherModel", build(3));
  r.SetModel("TestOtherModel");
  EXPECT_EQ(r.model(), "TestOtherModel");
  EXPECT_EQ(r.mesh()->boundsMax.x, 3);
  r.SetModel("");
  EXPECT_EQ(r.model(), "");
  engine::Log::Capture log;
  EXPECT_EQ(r.mesh(), nullptr);
  EXPECT_EQ(log.errors(), 0) << "no model is not an error";
}

// Lists of up to three slots live inside the renderer, longer ones on the
// heap; every way of setting them must keep the slots and their order.
TEST(MeshRenderer, MaterialListsKeepTheirSlotsAtEverySize) {
  SceneFixture f;
  std::vector<engine::MaterialRef> pool;
  for (int i = 0; i < 6; ++i)
    pool.push_back(engine::MakeMaterial("M" + std::to_string(i), {1, 1, 1, 1}));
  auto& r =
      f.scene().CreateObject("Thing").AddComponent<engine::MeshRenderer>("X", std::vector{pool[5]});
  EXPECT_EQ(r.material(), pool[5]);
  for (std::size_t n : {0u, 1u, 3u, 4u, 6u, 2u, 5u, 0u}) {
    const std::vector<engine::MaterialRef> want(pool.begin(), pool.begin() + static_cast<long>(n));
    r.SetMaterials(want);
    EXPECT_EQ(r.materials(), want) << n << " slots, copied";
    std::vector<engine::MaterialRef> moved = want;
    r.SetMaterials(std::move(moved));
    EXPECT_EQ(r.materials(), want) << n << " slots, moved";
    const engine::MaterialList copy = r.materials();
    engine::MaterialList other = copy;
    engine::MaterialList taken = std::move(other);
    EXPECT_EQ(taken, copy);
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(static_cast<std::vector<engine::MaterialRef>>(taken), want);
    r.SetMaterial(pool[5]);
    ASSERT_EQ(r.materials().size(), std::max<std::size_t>(n, 1));
    EXPECT_EQ(r.materials()[0], pool[5]);
    for (std::size_t i = 1; i < n; ++i)
      EXPECT_EQ(r.materials()[i], pool[i]) << "slot " << i << " of " << n;
  }
  engine::MaterialList grown{pool[0], pool[1], pool[2]};
  grown.push_back(pool[3]);
  EXPECT_EQ(grown, std::vector(pool.begin(), pool.begin() + 4));
  EXPECT_EQ(pool[0].use_count(), 2) << "the renderer and the lists hold no stray references";
}

// A dynamic mesh keeps its name and address while its data is replaced, with
// a new revision and bounds each time; a renderer given it draws it instead
// of its model until it is taken back.
TEST(MeshRenderer, DrawsADynamicMeshInPlaceOfItsModel) {
  SceneFixture f;
  engine::MeshCatalogue::Register("TestFixedModel", [] {
    engine::MeshData d;
    d.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    d.indices = {0, 1, 2};
    return d;
  });
  engine::DynamicMesh dynamic("Fan");
  const engine::MeshData* data = dynamic.mesh().get();
  EXPECT_EQ(data->name, "Fan");
  EXPECT_TRUE(data->positions.empty());
  for (float size : {2.0f, 3.0f}) {
    engine::MeshData d;
    d.name = "ignored";
    d.positions = {{0, 0, 0}, {size, 0, 0}, {0, 0, -size}};
    d.indices = {0, 1, 2};
    const std::uint64_t before = data->revision;
    dynamic.Replace(std::move(d));
    EXPECT_EQ(dynamic.mesh().get(), data) << "the same mesh, rewritten";
    EXPECT_EQ(data->name, "Fan");
    EXPECT_EQ(data->revision, before + 1);
    EXPECT_EQ(data->boundsMax.x, size);
    EXPECT_EQ(data->boundsMin.z, -size);
  }
  auto& r = f.scene().CreateObject("Thing").AddComponent<engine::MeshRenderer>("TestFixedModel");
  r.SetMesh(dynamic.mesh());
  EXPECT_EQ(r.mesh(), dynamic.mesh());
  EXPECT_EQ(r.model(), "TestFixedModel") << "the model stays named";
  r.SetMesh(nullptr);
  EXPECT_EQ(r.mesh(), engine::MeshCatalogue::Get("TestFixedModel"));
}

}  // namespace
