// The game scene played by its joystick: the player walks the maze's doors
// from the entrance to the exit's finish, or off an open rim into the sea.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Input.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/session/GameManager.hpp"
#include "tests/support/SceneFixture.hpp"
#include "tests/support/WalkThrough.hpp"

namespace {

using engine::Vec3;
using hexcape::testing::Flat;

struct Game : hexcape::testing::SteeredScene {
  Game() : SteeredScene(game::BuildGameScene) {
    fixture.Seconds(0.7f);
    game::GameManager::Singleton->StartGame();
  }
  game::LevelController& level() { return *game::LevelController::levelSingleton; }
  game::PlayerController& player() { return *level().player; }
  // Hostages stand in the middle of their rooms, in the way of a walk
  // through the room centres.
  void ClearHostages() {
    for (const auto& h : level()._npcs)
      if (h) fixture.scene().Destroy(h->gameObject());
    fixture.Frames(1);
  }
  Vec3 position() { return player().transform().position(); }

  // Steers along `points` until each is reached, or `seconds` run out.
  bool Walk(const std::vector<Vec3>& points, float seconds) {
    return SteeredScene::Walk(player().transform(), points, seconds);
  }
};

// Room centres and door middles from the entrance to the exit, through doors.
std::vector<Vec3> WayToExit(const game::Grid& grid, const game::Tile& from, const game::Tile& to) {
  const auto neighbour = [&grid](const game::Tile& t, int k) -> const game::Tile* {
    int dx = 0, dy = 0;
    game::Grid::FindNeighbourCoordinates(t, k, dx, dy);
    const int i = int(t.coord.x) + dx, j = int(t.coord.y) + dy;
    if (i < 0 || j < 0 || i >= grid.allTiles.columns() || j >= grid.allTiles.rows()) return nullptr;
    return grid.allTiles(i, j);
  };
  return hexcape::testing::WayThroughDoors(neighbour, from, to);
}

// The keyboard's keys steer through the interface's joystick like the stick.
TEST(PlayThrough, TheKeyboardSteersThePlayer) {
  struct Case {
    engine::Key key;
    Vec3 way;
  };
  for (const Case& c : {Case{engine::Key::D, {1, 0, 0}}, Case{engine::Key::Left, {-1, 0, 0}},
                        Case{engine::Key::W, {0, 0, 1}}}) {
    engine::Random::Seed(5);
    engine::Log::Capture quiet;
    Game g;
    g.ClearHostages();
    const Vec3 start = g.position();
    g.input.KeyDown(c.key);
    g.fixture.Seconds(0.3f);
    g.input.KeyUp(c.key);
    g.fixture.Frames(1);
    const Vec3 moved = Flat(g.position() - start);
    EXPECT_GT(glm::dot(moved, c.way), 0.3f) << int(c.key);
    EXPECT_LT(glm::length(moved - c.way * glm::dot(moved, c.way)), 0.05f) << int(c.key);
  }
}

TEST(PlayThrough, TheFirstLevelIsWonByWalkingToTheExitsFinish) {
  engine::Random::Seed(5);
  engine::Log::Capture log(true);
  Game g;
  ASSERT_TRUE(g.level().populated());
  const game::Tile& entrance = *g.level()._currentEntrance;
  const game::Tile& exit = *g.level()._currentExit;
  std::vector<Vec3> way = WayToExit(*g.level()._grid, entrance, exit);
  ASSERT_GE(way.size(), 3u) << "no way through doors from the entrance to the exit";
  // Out through the exit door, along the dock to the finish.
  way.push_back(Flat(exit.side(1)->transform().position()));
  const engine::GameObject* finish = g.fixture.scene().Find("Finish");
  ASSERT_NE(finish, nullptr);
  way.push_back(Flat(finish->transform().position()));
  g.ClearHostages();
  g.Walk(way, 60);
  EXPECT_FALSE(game::GameManager::Singleton->isPlaying);
  EXPECT_EQ(log.Count(engine::Log::Level::Info, "Level 1 won"), 1);
  EXPECT_FALSE(g.level().player->GetComponent<game::PlayerCombat>()->isDead);
}

// Erased rim rooms leave open edges where a door leads nowhere: the player
// walks off the floor and sinks into the sea.
TEST(PlayThrough, WalkingOffAnOpenRimDrownsThePlayer) {
  engine::Random::Seed(5);
  engine::Log::Capture log(true);
  Game g;
  const game::Grid& grid = *g.level()._grid;
  const game::Tile& entrance = *g.level()._currentEntrance;
  // The nearest door that leads off the board or into an erased room.
  std::optional<std::vector<Vec3>> best;
  for (const auto& ref : grid.allTiles.all()) {
    const game::Tile* t = ref.get();
    if (!t || !t->gameObject().activeInHierarchy() || t->isExit() || t->isEntrance()) continue;
    for (int k = 0; k < 6; ++k) {
      int dx = 0, dy = 0;
      game::Grid::FindNeighbourCoordinates(*t, k, dx, dy);
      const int i = int(t->coord.x) + dx, j = int(t->coord.y) + dy;
      const bool off = i < 0 || j < 0 || i >= grid.allTiles.columns() || j >= grid.allTiles.rows();
      const game::Tile* n = off ? nullptr : grid.allTiles(i, j);
      if (!t->side(k)->IsDoor() || (n && n->gameObject().activeInHierarchy())) continue;
      std::vector<Vec3> way = WayToExit(grid, entrance, *t);
      if (way.empty()) continue;
      const Vec3 door = Flat(t->side(k)->transform().position());
      way.push_back(door);
      way.push_back(door + (door - Flat(t->transform().position())));  // on, out over the sea
      if (!best || way.size() < best->size()) best = way;
    }
  }
  ASSERT_TRUE(best.has_value()) << "seed 5's first level has no open rim";
  g.ClearHostages();
  g.Walk(*best, 60);
  g.fixture.Seconds(1);
  EXPECT_TRUE(g.level().player->GetComponent<game::PlayerCombat>()->isDead);
  EXPECT_LT(g.position().y, -0.3f);
  EXPECT_EQ(log.Count(engine::Log::Level::Info, "Level 1 lost"), 1);
}

}  // namespace
