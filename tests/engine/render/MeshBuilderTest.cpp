/*
 * Adds shapes to a MeshBuilder and checks the MeshData that Build returns. The current slot and
 * transform apply to shapes added after they are set, so the order of the calls matters. Normals,
 * index ranges, bounds and triangle counts are compared with values worked out by hand.
 */
#include "engine/render/MeshBuilder.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using namespace engine;

// Every face of a convex primitive must face away from its centre.
void ExpectOutward(const MeshData& m, Vec3 center, const char* what) {
  ASSERT_FALSE(m.indices.empty()) << what;
  ASSERT_EQ(m.normals.size(), m.positions.size());
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    const Vec3 centroid = (a + b + c) / 3.0f;
    // The dot product is positive when the normal of the triangle's first corner points away from
    // the centre. This works for a convex shape with `center` inside it, so each case must name an
    // interior point.
    ASSERT_GT(glm::dot(m.normals[m.indices[i]], centroid - center), 0) << what << " face " << i / 3;
  }
}

TEST(MeshBuilder, PrimitivesFaceOutward) {
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> add;
    Vec3 center;
  };
  const Case cases[] = {
      {"box", [](MeshBuilder& b) { b.AddBox({1, 2, 3}, {1, 2, 0.5f}); }, {1, 2, 3}},
      {"hex prism", [](MeshBuilder& b) { b.AddPrism({0, 0, 0}, 6, 1.2f, 0, 0.2f, 30); }, {0, 0.1f, 0}},
      {"frustum", [](MeshBuilder& b) { b.AddFrustum({0, 0, 0}, 1, 0.5f, 1, 7); }, {0, 0.4f, 0}},
      {"cone", [](MeshBuilder& b) { b.AddFrustum({0, 0, 0}, 1, 0, 1, 5); }, {0, 0.3f, 0}},
      {"sphere", [](MeshBuilder& b) { b.AddSphere({0, 1, 0}, 0.5f, 1); }, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    MeshBuilder b(c.name);
    c.add(b);
    ExpectOutward(b.Build(), c.center, c.name);
  }
}

TEST(MeshBuilder, SlotsSplitTheIndicesAndTransformsApply) {
  MeshBuilder b("two slots");
  b.AddBox({0, 0, 0}, {1, 1, 1});
  b.BeginSlot();
  b.SetTransform(glm::translate(Mat4(1.0f), Vec3(5, 0, 0)));
  b.AddBox({0, 0, 0}, {1, 1, 1});
  const MeshData m = b.Build();
  ASSERT_EQ(m.slotCount(), 2u);
  EXPECT_EQ(m.submeshes[0].firstIndex, 0u);
  EXPECT_EQ(m.submeshes[0].indexCount, 36u);
  EXPECT_EQ(m.submeshes[1].firstIndex, 36u);
  EXPECT_EQ(m.submeshes[1].indexCount, 36u);
  // The second box is 1 wide around x = 5 and ends at 5.5. The first was added before the
  // transform and still starts at -0.5.
  EXPECT_FLOAT_EQ(m.boundsMax.x, 5.5f);
  EXPECT_FLOAT_EQ(m.boundsMin.x, -0.5f);
}

TEST(MeshBuilder, DownwardFacesCanBeLeftOut) {
  MeshBuilder full("full"), open("open");
  full.AddBox({0, 0, 0}, {1, 1, 1}).AddPrism({0, 0, 0}, 6, 1, 0, 1);
  open.SkipDownwardFaces().AddBox({0, 0, 0}, {1, 1, 1}).AddPrism({0, 0, 0}, 6, 1, 0, 1);
  const MeshData a = full.Build(), b = open.Build();
  // The box has 6 faces of 2 triangles; the prism has 6 sides of 2 and two caps of 6. Skipping
  // downward faces takes 2 from the box and one cap of 6 from the prism.
  EXPECT_EQ(a.indices.size() / 3, 12u + 24u);
  EXPECT_EQ(b.indices.size() / 3, 10u + 18u);
  for (const Vec3& n : b.normals) EXPECT_GT(n.y, -0.999f);
}

}  // namespace
