/*
 * Checks that bad door animators are refused with an error naming the right field or file, that
 * wall templates complain when used outside a side, that layout rooms produce the maze full rooms
 * do, and that far models fit their models. The room comparison writes a maze out as text through
 * Layout and compares two such texts built from one seed. Whatever the text holds must therefore
 * come out in a repeatable order.
 */
#include "game/prefabs/MazePrefabs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/render/Mesh.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/MazeData.hpp"
#include "tests/support/MazeFixture.hpp"
#include "tests/support/SceneFixture.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using hexcape::testing::MazeScene;

TEST(MazePrefabs, TheDoorAnimatorMustHoldTheDoorsParameters) {
  // The first pair names an animator and a trigger it lacks, the second an animator file that
  // isn't there; both must throw a DataError pointing at the door.animator field.
  for (auto [asset, trigger] :
       {std::pair{"anim/Door.json", "Knock"}, std::pair{"anim/Missing.json", "Open"}}) {
    game::MazeContent content = game::DefaultMazeContent();
    content.settings.doorAnimator = asset;
    content.settings.doorAnimationTrigger = trigger;
    engine::Log::Capture log;
    try {
      game::RegisterMazePrefabs(content);
      ADD_FAILURE() << "accepted " << asset << " with " << trigger;
    } catch (const game::DataError& e) {
      EXPECT_NE(std::string(e.what()).find("'door.animator'"), std::string::npos) << e.what();
    }
  }
}

TEST(MazePrefabs, ABrokenDoorAnimatorIsOneErrorNamingItsOwnFile) {
  hexcape::testing::TempDir dir;
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream(dir.File("Door.json")) << R"({"parameters": [], "states": 3})";
  game::MazeContent content = game::DefaultMazeContent();
  // The setting is a path that starts from the asset folder, so the temporary file has to be given
  // relative to it.
  content.settings.doorAnimator =
      std::filesystem::relative(dir.File("Door.json"), game::AssetFolder()).string();
  engine::Log::Capture log;
  try {
    game::RegisterMazePrefabs(content);
    ADD_FAILURE() << "accepted a broken animator";
  } catch (const game::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("Door.json"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("maze.json"), std::string::npos) << e.what();
  }
  // The error is thrown and not logged as well, so it is reported once.
  EXPECT_EQ(log.errors(), 0);
}

TEST(MazePrefabs, AWallTemplateUsedOutsideASideIsOneErrorAndAnEmptyObject) {
  for (const char* name : {"MazePlainWall", "MazeDoorWall"}) {
    SCOPED_TRACE(name);
    MazeScene m;
    // The capture starts after the scene is built, so the count of 1 belongs to the Instantiate
    // call.
    engine::Log::Capture log;
    engine::GameObject& wall = m.scene().Instantiate(*engine::PrefabCatalogue::Find(name));
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.Contains("outside a maze side"));
    EXPECT_TRUE(wall.components().empty());
    EXPECT_EQ(wall.transform().childCount(), 0);
  }
}

// Everything the maze tool exports, after Grid.Init and the first physics
// step's merge, as text: the entrance, exit, main path and tile lists, and
// every room with its place, state, doors and sides.
std::string Layout(game::MazeRooms rooms, int rows, int columns, float chance, int seed) {
  // Seeding comes before the build: both kinds of room must then take the same random numbers in
  // the same order, and one extra draw in either would shift the choices after it.
  engine::Random::Seed(seed);
  game::MazeSceneObjects maze;
  hexcape::testing::SceneFixture f([&](engine::Scene& s) {
    maze = game::BuildMazeScene(s, game::DefaultMazeContent(), true, rooms);
  });
  // Has to be set before Init, which lays out the grid.
  maze.grid->_chanceOfErasingTile = chance;
  maze.grid->Init(engine::Vec2(float(rows), float(columns)));
  // One and a half fixed steps are enough for one physics step and too short for two: with a step
  // of 0.02 s, 0.03 s passes.
  f.loop.Step(engine::Time::fixedDeltaTime() * 1.5f);

  std::ostringstream out;
  auto name = [](const engine::Ref<game::Tile>& t) { return t ? t->gameObject().name() : "-"; };
  auto list = [&](const char* what, const std::vector<engine::Ref<game::Tile>>& tiles) {
    out << what << ':';
    for (const auto& t : tiles) out << ' ' << name(t);
    out << '\n';
  };
  const game::LevelController& level = *maze.level;
  out << "entrance " << name(level._currentEntrance) << " exit " << name(level._currentExit)
      << '\n';
  list("main path", maze.grid->mainPath());
  list("without props", level._tilesWithoutProps);
  list("without entities", level._tilesWithoutEntities);
  list("without enemies", level._tilesWithoutEnemies);
  list("wanderable", level._wanderableTiles);
  for (const auto& ref : maze.grid->allTiles.all()) {
    const game::Tile& t = *ref;
    const engine::Vec3 p = t.transform().position();
    out << t.gameObject().name() << " at " << p.x << ',' << p.y << ',' << p.z
        << (t.gameObject().activeInHierarchy() ? " on" : " off") << (t.isMainPath ? " main" : "")
        << (t.isExpanded ? " expanded" : "") << " doors";
    for (int k : t.doors()) out << ' ' << k;
    out << " sides";
    for (int k = 0; k < 6; ++k) {
      const game::Side& side = *t.side(k);
      // A door that is switched on reads D+, a wall that is switched off W-.
      out << ' ' << (side.IsDoor() ? 'D' : 'W') << (side.gameObject().activeSelf() ? '+' : '-');
    }
    out << '\n';
    // The layout rooms really are the lighter ones.
    EXPECT_EQ(t.GetComponent<engine::MeshCollider>() == nullptr, rooms == game::MazeRooms::Layout);
  }
  return out.str();
}

TEST(MazePrefabs, LayoutRoomsGiveTheSameMazeAsFullRooms) {
  // The cases go from a 2x2 grid up to 20x20 and from an erasing chance of 0 up to 0.6, each with
  // its own seed.
  for (auto [rows, columns, chance, seed] : {std::tuple{6, 14, 0.3f, 1},
                                             {6, 14, 0.3f, 2},
                                             {6, 14, 0.6f, 3},
                                             {3, 3, 0.0f, 4},
                                             {2, 2, 0.3f, 5},
                                             {20, 20, 0.3f, 6}}) {
    SCOPED_TRACE(::testing::Message() << rows << "x" << columns << " seed " << seed);
    EXPECT_EQ(Layout(game::MazeRooms::Layout, rows, columns, chance, seed),
              Layout(game::MazeRooms::Full, rows, columns, chance, seed));
  }
}

// The renderer draws a far model in its model's place (same materials, same
// culling box): it must have the same slots, fewer triangles, and lie inside.
TEST(MazePrefabs, FarModelsKeepTheSlotsAndStayInsideTheirModels) {
  game::RegisterMazePrefabs(game::DefaultMazeContent());
  for (const char* name : {"HexFloor", "PlainWall", "DoorFrame", "AlarmLamp"}) {
    SCOPED_TRACE(name);
    const engine::Mesh model = engine::MeshCatalogue::Get(name);
    ASSERT_TRUE(model);
    const engine::Mesh far = engine::MeshCatalogue::Get(model->farModel);
    ASSERT_TRUE(far) << "far model '" << model->farModel << "'";
    EXPECT_EQ(far->slotCount(), model->slotCount());
    // Three indices make a triangle, so fewer indices mean fewer triangles.
    EXPECT_LT(far->indices.size(), model->indices.size());
    for (int axis = 0; axis < 3; ++axis) {
      // The slack of 1e-4 lets a far model that touches the box pass despite rounding.
      EXPECT_GE(far->boundsMin[axis], model->boundsMin[axis] - 1e-4f);
      EXPECT_LE(far->boundsMax[axis], model->boundsMax[axis] + 1e-4f);
    }
  }
}

}  // namespace
