/*
 * Checks maze generation on boards small enough to work out by hand and on seeded random ones. A
 * test builds a MazeScene, has it generate a board from rows, columns and an erase chance, then
 * reads the grid, its tiles and the level's lists. CheckBoard holds the properties expected of a
 * finished board, and a parameterised suite runs it over sizes, chances and seeds. Tile
 * coordinates are (column, row), although sizes are given rows first. Side k of a room faces side
 * (k + 3) % 6 of the neighbour behind it.
 */
#include "game/maze/Grid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Log.hpp"
#include "tests/support/MazeFixture.hpp"

namespace {

using game::Grid;
using game::Tile;
using hexcape::testing::MazeScene;
using hexcape::testing::Raw;

TEST(Grid, NamesPlacesAndSizesTheBoardFromTheLevelSettings) {
  MazeScene m;
  m.Generate(4, 9, 0);  // gridSize (4, 9): 4 rows, 9 columns
  ASSERT_EQ(m.columns(), 9);
  ASSERT_EQ(m.rows(), 4);
  EXPECT_EQ(m.grid().transform().childCount(), 36);
  // Names read column;row, the reverse of the size's order, so the last room of a (4, 9) board is
  // 8;3.
  EXPECT_EQ(m.at(8, 3)->gameObject().name(), "8;3");
  EXPECT_EQ(m.at(3, 1)->gameObject().name(), "3;1");
  EXPECT_EQ(m.at(2, 1)->coord, engine::Vec2(2, 1));
  EXPECT_EQ(int(m.level()._currentEntrance->coord.x), 0);
  EXPECT_EQ(int(m.level()._currentExit->coord.x), 8);
  // Each room has a direct child named "Exit".
  EXPECT_NE(m.at(5, 2)->transform().Find("Exit"), nullptr);

  // Positions before centring: (2,1) at x = 5.2, z = dr; (2,2) at x = 4.16.
  // Centring subtracts (9 * w / 2, 0, 1.5 * dr); the turn maps (x, z) to (-z, x).
  const float w = 2.08f, dr = 1.8013327f;
  // Room (2,1) traced: cx = 5.2 - 9.36 = -4.16 and cz = 1.8013 - 2.7020 = -0.9007, so the expected
  // world position is about (0.9007, 0, -4.16).
  auto expected = [&](float x, float z) {
    const float cx = x - 9 * 0.5f * w, cz = z - (4 * 0.5f * dr - 0.5f * dr);
    return engine::Vec3(-cz, 0, cx);
  };
  // Odd rows are shifted right by half a width: in row 1, x = 2 * 2.08 + 1.04 = 5.2, while in row
  // 2 it is 2 * 2.08 = 4.16.
  for (auto [i, j, x, z] :
       {std::tuple{2, 1, 5.2f, dr}, {2, 2, 4.16f, 2 * dr}, {0, 0, 0.0f, 0.0f}}) {
    const engine::Vec3 p = m.at(i, j)->transform().position();
    const engine::Vec3 e = expected(x, z);
    EXPECT_NEAR(p.x, e.x, 1e-4f) << i << ";" << j;
    EXPECT_NEAR(p.z, e.z, 1e-4f) << i << ";" << j;
  }
  // A hexagon 2.08 wide between flat sides measures 2.08 * 2 / sqrt(3) = 2.401777 from point to
  // point. Rows interlock, so each advances by three quarters of that, 1.8013327.
  EXPECT_FLOAT_EQ(m.grid().w, 2.08f);
  EXPECT_FLOAT_EQ(m.grid().h, 2.401777f);
  EXPECT_FLOAT_EQ(m.grid().dr, 1.8013327f);
}

TEST(Grid, NeighbourOffsetsFollowTheOffsetRows) {
  MazeScene m;
  m.Generate(5, 5, 0);
  struct Case {
    int i, j, k, ni, nj;
  };
  // The row's parity decides the column. From (2,1), in an odd row, side 0 leads to column 3 and
  // side 5 stays in column 2; from (2,2), in an even row, side 0 stays in column 2 and side 5
  // drops to column 1.
  for (const Case& c : {Case{2, 1, 5, 2, 2},
                        {2, 1, 3, 2, 0},
                        {2, 2, 5, 1, 3},
                        {2, 2, 0, 2, 3},
                        {2, 2, 1, 3, 2},
                        {2, 2, 4, 1, 2},
                        {2, 1, 0, 3, 2},
                        {2, 1, 2, 3, 0}}) {
    EXPECT_EQ(m.Neighbour(*m.at(c.i, c.j), c.k), m.at(c.ni, c.nj))
        << c.i << ";" << c.j << " k=" << c.k;
  }
  for (int d : {-1, 6, 42}) {
    // Starting from 7 shows that a direction outside 0..5 overwrites both outputs with 0 instead
    // of leaving them alone.
    int x = 7, y = 7;
    Grid::FindNeighbourCoordinates(*m.at(2, 1), d, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      for (int k = 0; k < 6; ++k) {
        // Going out through side k and back through the opposite side must return to the start:
        // (2,1) leads through side 0 to (3,2), whose side 3 leads back. Neighbour gives null past
        // the rim, so those sides are skipped.
        if (Tile* n = m.Neighbour(*m.at(i, j), k)) {
          EXPECT_EQ(m.Neighbour(*n, (k + 3) % 6), m.at(i, j));
        }
      }
    }
  }
}

TEST(Grid, RefusesBoardsThatCannotHoldAPathWithOneErrorLine) {
  // The sizes are (rows, columns). 2.5 rows clears the minimum of 2 and still has to be refused,
  // so a bare lower bound is not enough.
  for (engine::Vec2 size :
       {engine::Vec2(1, 5), engine::Vec2(5, 1), engine::Vec2(2.5f, 4), engine::Vec2(0, 0)}) {
    MazeScene m;
    // Capturing starts after the scene is built, so the count covers Init alone.
    engine::Log::Capture log;
    int raised = 0;
    auto sub = Grid::GridIsDone.Subscribe([&] { ++raised; });
    m.objects.grid->Init(size);
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.Contains("at least 2 rows and 2 columns"));
    EXPECT_EQ(m.grid().transform().childCount(), 0);
    EXPECT_EQ(raised, 0);
  }
}

TEST(Grid, InitWithoutATileReceiverIsOneErrorLineAndNoBoard) {
  MazeScene m;
  m.objects.grid->_tileReceiver = nullptr;
  engine::Log::Capture log;
  m.objects.grid->Init(engine::Vec2(3, 3));
  EXPECT_EQ(log.errors(), 1);
  EXPECT_TRUE(log.Contains("no tile receiver"));
  EXPECT_EQ(m.grid().transform().childCount(), 0);
}

TEST(Grid, InitInsideAConstructionBatchIsRefusedNotMiscarved) {
  MazeScene m;
  engine::Log::Capture log;
  {
    // A 3 by 3 board is a valid size; the open batch is the only reason for Init to refuse here.
    engine::Scene::Batch batch(m.scene());
    m.objects.grid->Init(engine::Vec2(3, 3));
  }
  EXPECT_EQ(log.errors(), 1);
  EXPECT_TRUE(log.Contains("construction batch"));
}

TEST(Grid, RaisesGridIsDoneOnceAtTheEndOfInit) {
  MazeScene m;
  int raised = 0;
  bool queueEmpty = false;
  auto sub = Grid::GridIsDone.Subscribe([&] {
    ++raised;
    // Read inside the callback, because a look after Generate returns could not tell whether the
    // queue was emptied before or after the event.
    queueEmpty = m.grid().generatedTiles().empty();
  });
  m.Generate(3, 4, 0.3f);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(queueEmpty);
}

// Checks every property the generation promises on one board.
void CheckBoard(MazeScene& m, float chance) {
  // A failed ASSERT leaves only this function, not the test that called it. Callers that loop have
  // to look at HasFailure themselves.
  const int columns = m.columns();
  const Grid& g = m.grid();
  const auto& level = m.level();
  const Tile* entrance = level._currentEntrance.get();
  const Tile* exit = level._currentExit.get();
  ASSERT_NE(entrance, nullptr);
  ASSERT_NE(exit, nullptr);

  // Main path.
  const auto path = Raw(g.mainPath());
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), entrance);
  EXPECT_EQ(path.back(), exit);
  EXPECT_EQ(int(entrance->coord.x), 0);
  EXPECT_EQ(int(exit->coord.x), columns - 1);
  EXPECT_TRUE(MazeScene::Active(*entrance));
  // Side 4 points left out of column 0 and side 1 points right out of the last column, so these
  // two doors lead off the board.
  EXPECT_TRUE(entrance->side(4)->IsDoor());
  EXPECT_TRUE(exit->side(1)->IsDoor());
  EXPECT_EQ(std::set(path.begin(), path.end()).size(), path.size()) << "a tile twice on the path";
  std::vector<int> perColumn(columns, 0);
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_TRUE(path[i]->isMainPath);
    EXPECT_TRUE(path[i]->isExpanded);
    EXPECT_TRUE(MazeScene::Active(*path[i]));
    ++perColumn[int(path[i]->coord.x)];
    if (i == 0) continue;
    // Equal columns are allowed: from an even row, sides 0 and 2 lead to a room with the same
    // column number.
    EXPECT_GE(path[i]->coord.x, path[i - 1]->coord.x) << "the path went back";
    int dir = -1;
    // Recovers the side the path left through. For a step from (2,1) to (3,2) dir is 0, so side 0
    // of the first room and side 3 of the second must both be doors.
    for (int k = 0; k < 6; ++k) {
      if (m.Neighbour(*path[i - 1], k) == path[i]) dir = k;
    }
    ASSERT_GE(dir, 0) << "consecutive path tiles are not neighbours";
    EXPECT_LE(dir, 2) << "the path only moves up-right, right or down-right";
    EXPECT_TRUE(path[i - 1]->side(dir)->IsDoor());
    EXPECT_TRUE(path[i]->side((dir + 3) % 6)->IsDoor());
  }
  for (int c = 0; c < columns; ++c) {
    EXPECT_GE(perColumn[c], 1) << "column " << c;
    // Two is the ceiling because a step that keeps the column starts in an even row and lands in
    // an odd one, where sides 0, 1 and 2 all lead to the next column.
    EXPECT_LE(perColumn[c], 2) << "column " << c;
  }

  // Trimming: only rim rooms off the path are erased; no rim room is left isolated.
  for (const auto& ref : g.allTiles.all()) {
    const Tile& t = *ref;
    if (!MazeScene::Active(t)) {
      EXPECT_TRUE(m.OnRing(t)) << t.gameObject().name();
      EXPECT_FALSE(t.isMainPath) << t.gameObject().name();
    } else if (m.OnRing(t)) {
      int activeNeighbours = 0;
      for (int k = 0; k < 6; ++k) {
        const Tile* n = m.Neighbour(t, k);
        activeNeighbours += n && MazeScene::Active(*n);
      }
      EXPECT_GT(activeNeighbours, 0) << t.gameObject().name() << " left isolated";
    }
    if (chance <= 0) {
      EXPECT_TRUE(MazeScene::Active(t));
    }
    // A chance above 1 makes erasure certain for rim rooms off the path, just as a chance of 0
    // rules it out above.
    if (chance > 1 && m.OnRing(t) && !t.isMainPath) {
      EXPECT_FALSE(MazeScene::Active(t));
    }
    // Every room has a door after GridIsDone; doors and walls split 0..5.
    EXPECT_FALSE(t.doors().empty()) << t.gameObject().name();
    // Sorting the joined lists catches both faults at once: an index that is in neither list, and
    // one that is in both.
    std::vector<int> all = t.doors();
    all.insert(all.end(), t.walls().begin(), t.walls().end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (int k : t.doors()) EXPECT_TRUE(t.side(k)->IsDoor());
  }

  // The expansion: active, off the path, expanded, each reached through a door
  // of a room on the path or reached before it.
  const auto enemies = Raw(level._tilesWithoutEnemies);
  EXPECT_EQ(std::set(enemies.begin(), enemies.end()).size(), enemies.size());
  // Starts as the path and grows in list order, so a room listed ahead of the one whose door leads
  // to it fails. The door tested belongs to the neighbour n, on the side that faces t.
  std::set<const Tile*> reached(path.begin(), path.end());
  for (const Tile* t : enemies) {
    EXPECT_TRUE(MazeScene::Active(*t));
    EXPECT_FALSE(t->isMainPath);
    EXPECT_TRUE(t->isExpanded);
    bool viaDoor = false;
    for (int k = 0; k < 6; ++k) {
      const Tile* n = m.Neighbour(*t, k);
      if (n && reached.count(n) && n->side((k + 3) % 6)->IsDoor()) viaDoor = true;
    }
    EXPECT_TRUE(viaDoor) << t->gameObject().name() << " reached out of order or without a door";
    reached.insert(t);
  }
  // The loop above showed that each listed room is expanded and off the path, and that none is
  // listed twice. Equal counts then prove that no such room is missing from the list.
  std::size_t expandedOffPath = 0;
  for (const auto& ref : g.allTiles.all()) expandedOffPath += ref->isExpanded && !ref->isMainPath;
  EXPECT_EQ(expandedOffPath, enemies.size());

  // The lists at the end of Init, in creation (column-major) order.
  std::vector<const Tile*> props, entities;
  for (const auto& ref : g.allTiles.all()) {
    if (ref.get() == entrance || ref.get() == exit) continue;
    props.push_back(ref.get());
    if (MazeScene::Active(*ref)) entities.push_back(ref.get());
  }
  // Whole vectors are compared, so a change of order fails as much as a missing room.
  EXPECT_EQ(Raw(level._tilesWithoutProps), props);
  EXPECT_EQ(Raw(level._tilesWithoutEntities), entities);
  EXPECT_EQ(Raw(level._wanderableTiles), entities);
  EXPECT_TRUE(g.generatedTiles().empty());
}

// Seeds run from 1 to seeds inclusive. A chance of 1 or more is a legal value and forces erasure.
struct BoardCase {
  int rows, columns;
  float chance;
  int seeds;
};

class GridProperties : public ::testing::TestWithParam<BoardCase> {};

TEST_P(GridProperties, HoldOnEverySeed) {
  const BoardCase c = GetParam();
  for (int seed = 1; seed <= c.seeds; ++seed) {
    SCOPED_TRACE(::testing::Message()
                 << c.rows << "x" << c.columns << " chance " << c.chance << " seed " << seed);
    // Seed before the scene exists, so that random numbers drawn while it is set up repeat too and
    // the traced seed reproduces the board.
    engine::Random::Seed(seed);
    MazeScene m;
    m.Generate(c.rows, c.columns, c.chance);
    CheckBoard(m, c.chance);
    // Stops at the first bad seed, which the trace names, and also covers a CheckBoard that
    // returned early.
    if (::testing::Test::HasFailure()) return;
  }
}

// 2 by 2 is the smallest size Init accepts. The cases add up to 186 boards.
INSTANTIATE_TEST_SUITE_P(Boards, GridProperties,
                         ::testing::Values(BoardCase{2, 2, 0.0f, 30}, BoardCase{2, 2, 2.0f, 30},
                                           BoardCase{2, 5, 0.5f, 30}, BoardCase{5, 2, 0.5f, 30},
                                           BoardCase{4, 9, 0.3f, 24}, BoardCase{6, 14, 0.0f, 8},
                                           BoardCase{6, 14, 0.35f, 20}, BoardCase{6, 14, 1.5f, 12},
                                           BoardCase{20, 30, 0.3f, 2}));

TEST(Grid, APathStartingOnTheTopOrBottomRowNeverLeavesTheBoard) {
  // On a 2-row board every row is the top or the bottom row.
  int firstMoves[3] = {0, 0, 0};
  for (int seed = 1; seed <= 40; ++seed) {
    engine::Random::Seed(seed);
    MazeScene m;
    m.Generate(2, 3, 0);
    const auto path = Raw(m.grid().mainPath());
    ASSERT_GE(path.size(), 2u);
    const int j0 = int(path[0]->coord.y);
    for (int k = 0; k < 3; ++k) {
      if (m.Neighbour(*path[0], k) == path[1]) ++firstMoves[k];
    }
    if (j0 == 1) {
      EXPECT_NE(m.Neighbour(*path[0], 0), path[1]) << "moved up-right from the top row";
    } else {
      EXPECT_NE(m.Neighbour(*path[0], 2), path[1]) << "moved down-right from the bottom row";
    }
    // Three columns with at most two path rooms each give the limit of 6.
    EXPECT_LE(path.size(), 6u);
  }
  EXPECT_GT(firstMoves[1], 0);
}

TEST(Grid, IsolationPassErasesAKeptRimRoomWhoseNeighboursAreAllGone) {
  // With every off-path rim room erased, a kept corner visited twice may
  // remain only if it is on the path; off-path rooms left are interior.
  for (int seed = 1; seed <= 20; ++seed) {
    engine::Random::Seed(seed);
    MazeScene m;
    m.Generate(3, 3, 5.0f);
    // Only room (1,1) is interior on a 3 by 3 board; the other eight lie on the rim.
    for (const auto& ref : m.grid().allTiles.all()) {
      if (m.OnRing(*ref) && !ref->isMainPath) {
        EXPECT_FALSE(MazeScene::Active(*ref));
        // Erased rooms leave these lists but stay among the props.
        EXPECT_EQ(std::count(m.level()._tilesWithoutEntities.begin(),
                             m.level()._tilesWithoutEntities.end(), ref),
                  0);
        EXPECT_EQ(
            std::count(m.level()._wanderableTiles.begin(), m.level()._wanderableTiles.end(), ref),
            0);
        EXPECT_EQ(std::count(m.level()._tilesWithoutProps.begin(),
                             m.level()._tilesWithoutProps.end(), ref),
                  1);
      }
    }
  }
}

TEST(Grid, SameSeedSameMaze) {
  auto snapshot = [](int seed) {
    engine::Random::Seed(seed);
    MazeScene m;
    m.Generate(6, 14, 0.3f);
    std::vector<int> v;
    for (const auto& ref : m.grid().allTiles.all()) {
      v.push_back(MazeScene::Active(*ref));
      v.insert(v.end(), ref->doors().begin(), ref->doors().end());
      // The separator keeps rooms apart. Without it, active rooms with doors {0,1} and {2} would
      // read 1 0 1 1 2, the same as rooms with doors {0} and {1,2}.
      v.push_back(-1);
    }
    return v;
  };
  EXPECT_EQ(snapshot(11), snapshot(11));
  EXPECT_NE(snapshot(11), snapshot(12));
}

}  // namespace
