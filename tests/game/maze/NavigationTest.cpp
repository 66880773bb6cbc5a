// The maze as the navigation mesh sees it: floors to walk on, walls that
// block, door frames with a walkable gap.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavWorld.hpp"
#include "tests/support/MazeFixture.hpp"

namespace {

using game::Tile;
using hexcape::testing::MazeScene;

float Cross(engine::Vec2 a, engine::Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
// Segments ab and cd cross.
bool Crosses(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d) {
  const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
  const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

float PathLength(const std::vector<engine::Vec3>& corners) {
  float len = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
  return len;
}

TEST(MazeNavigation, TheMainPathIsWalkableThroughItsDoorsAndWallsBlock) {
  engine::Random::Seed(8);
  MazeScene m;
  m.Generate(4, 6, 0.0f);
  m.PhysicsStep();
  ASSERT_TRUE(m.BuildNavigation());
  auto& nav = m.scene().GetSystem<engine::NavWorld>();

  const auto& path = m.grid().mainPath();
  for (std::size_t i = 1; i < path.size(); ++i) {
    std::vector<engine::Vec3> corners;
    const engine::Vec3 a = path[i - 1]->transform().position(), b = path[i]->transform().position();
    EXPECT_EQ(nav.CalculatePath(a, b, corners), engine::NavPathStatus::Complete)
        << path[i - 1]->gameObject().name() << " to " << path[i]->gameObject().name();
    EXPECT_LT(PathLength(corners), 2.08f * 1.2f);  // straight through the door
  }
  // Two neighbours whose shared edge kept a plain wall: the way goes around.
  int checked = 0;
  for (const auto& ref : m.grid().allTiles.all()) {
    for (int k = 0; k < 6 && checked < 12; ++k) {
      const Tile* n = m.Neighbour(*ref, k);
      if (!n) continue;
      const game::Side& mine = *ref->side(k);
      const game::Side& theirs = *n->side((k + 3) % 6);
      const bool wall = (mine.gameObject().activeSelf() && !mine.IsDoor()) ||
                        (theirs.gameObject().activeSelf() && !theirs.IsDoor());
      if (!wall) continue;
      std::vector<engine::Vec3> corners;
      const auto status =
          nav.CalculatePath(ref->transform().position(), n->transform().position(), corners);
      // The shared edge, in world space: the wall's centre plus or minus half its length.
      const engine::Transform& edge = mine.transform();
      const engine::Vec3 half = edge.right() * (0.5f * 2.08f / std::sqrt(3.0f));
      const engine::Vec2 p(edge.position().x - half.x, edge.position().z - half.z);
      const engine::Vec2 q(edge.position().x + half.x, edge.position().z + half.z);
      EXPECT_NE(status, engine::NavPathStatus::Invalid);
      for (std::size_t i = 1; i < corners.size(); ++i) {
        const engine::Vec2 a(corners[i - 1].x, corners[i - 1].z), b(corners[i].x, corners[i].z);
        EXPECT_FALSE(Crosses(a, b, p + (q - p) * 0.1f, p + (q - p) * 0.9f))
            << ref->gameObject().name() << " side " << k << ": the path goes through a wall";
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 12);
}

}  // namespace
