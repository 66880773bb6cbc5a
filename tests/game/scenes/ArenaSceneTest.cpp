// The hand-made arena played by its joystick from the main menu's start to
// the results: the guards are taken away, the player frees every hostage
// and walks out through the exit to the finish; the reward is paid and the
// numbered levels stay where they were.
#include "game/scenes/ArenaScene.hpp"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Input.hpp"
#include "game/level/Level.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PlayerController.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/MemorySystem.hpp"
#include "tests/support/SceneFixture.hpp"
#include "tests/support/WalkThrough.hpp"

namespace {

using engine::Vec3;
using hexcape::testing::Flat;

struct ArenaGame : hexcape::testing::SteeredScene {
  ArenaGame() : SteeredScene(game::BuildArenaScene) {
    fixture.Seconds(0.5f);
    game::GameManager::Singleton->StartGame();
    fixture.Seconds(0.2f);
  }
  game::Level& level() { return *fixture.scene().FindObjectOfType<game::Level>(); }
  game::GameManager& session() { return *game::GameManager::Singleton; }
  const engine::Transform& body() { return level()._player->transform(); }

  // Every room of the layout by its (column, row).
  std::map<std::pair<int, int>, const game::Tile*> Rooms() {
    std::map<std::pair<int, int>, const game::Tile*> rooms;
    for (const auto* list : {&level()._borderTiles, &level()._possibleEntranceTiles,
                             &level()._possibleExitTiIles, &level()._arenaTiles})
      for (const auto& t : *list) rooms[{int(t->coord.x), int(t->coord.y)}] = t.get();
    return rooms;
  }
  std::vector<Vec3> Way(const game::Tile& from, const game::Tile& to) {
    const auto rooms = Rooms();
    const auto neighbour = [&rooms](const game::Tile& t, int k) -> const game::Tile* {
      int dx = 0, dy = 0;
      game::Grid::FindNeighbourCoordinates(t, k, dx, dy);
      const auto it = rooms.find({int(t.coord.x) + dx, int(t.coord.y) + dy});
      return it == rooms.end() ? nullptr : it->second;
    };
    return hexcape::testing::WayThroughDoors(neighbour, from, to);
  }
  // The room whose centre is nearest to `p`.
  const game::Tile* RoomAt(Vec3 p) {
    const game::Tile* best = nullptr;
    float distance = 1e9f;
    for (const auto& [cell, t] : Rooms()) {
      const float d = glm::length(Flat(t->transform().position() - p));
      if (t->gameObject().activeInHierarchy() && d < distance) best = t, distance = d;
    }
    return best;
  }
};

TEST(ArenaScene, IsPlayedFromTheStartToTheResultsByWalkingItsDoors) {
  engine::Random::Seed(5);
  engine::Log::Capture log(true);
  ArenaGame g;
  game::Level& level = g.level();
  ASSERT_TRUE(level.populated());
  ASSERT_TRUE(g.session().isPlaying);
  ASSERT_EQ(level._npcs.size(), 4u);
  for (auto* guard : g.fixture.scene().FindObjectsOfType<game::EnemyMovementController>(true))
    g.fixture.scene().Destroy(guard->gameObject());
  g.fixture.Frames(1);
  // To the door of each hostage's room that can be reached: the hostage
  // notices the player there. A freed hostage runs after the player and
  // stands in the doors of a walk through room centres: it is taken away
  // once counted.
  const game::Tile* at = level._currentEntrance.get();
  int reachable = 0;
  for (const auto& h : level._npcs) {
    std::vector<Vec3> way = g.Way(*at, *g.RoomAt(h->transform().position()));
    if (way.size() < 3) continue;
    way.pop_back();
    ++reachable;
    EXPECT_TRUE(g.Walk(g.body(), way, 30));
    g.fixture.Seconds(0.5f);
    g.fixture.scene().Destroy(h->gameObject());
    at = g.RoomAt(way[way.size() - 2]);  // the room this door leads out of
  }
  EXPECT_GE(reachable, 1) << "no hostage can be reached: pick another seed";
  EXPECT_EQ(level.RescuedNPCs, reachable);

  const game::Tile& exit = *level._currentExit;
  std::vector<Vec3> way = g.Way(*at, exit);
  ASSERT_GE(way.size(), 1u) << "no way through doors to the exit";
  way.push_back(Flat(exit.side(1)->transform().position()));
  const engine::GameObject* finish = g.fixture.scene().Find("Finish");
  ASSERT_NE(finish, nullptr);
  way.push_back(Flat(finish->transform().position()));
  g.Walk(g.body(), way, 60);
  EXPECT_FALSE(g.session().isPlaying);
  EXPECT_FALSE(level._player->GetComponent<game::PlayerCombat>()->isDead);
  const int rating = level.CalculateLevelRating();
  EXPECT_EQ(log.Count(engine::Log::Level::Info, "won: rating " + std::to_string(rating)), 1);

  // The results pay the reward; moving on keeps the numbered level.
  g.fixture.Seconds(6);
  g.session().ReloadLevel();
  const auto saved = game::MemorySystem::LoadFile();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->money, rating * 25 + 25);
  EXPECT_EQ(saved->levelDisplay, 1);
  EXPECT_EQ(saved->level, 0);
  g.fixture.Seconds(1.2f);
  EXPECT_NE(g.fixture.scene().FindObjectOfType<game::Level>(), nullptr) << "the arena reloads";
}

// The session hands the saved costume to the arena before it places the player.
TEST(ArenaScene, ThePlayerWearsTheSavedCostume) {
  engine::Log::Capture quiet;
  const int slots[] = {8};
  game::MemorySystemData saved(1, slots);
  saved.costumeIndex = 2;
  ASSERT_TRUE(game::MemorySystem::SaveFile(saved));
  ArenaGame g;
  ASSERT_TRUE(g.level()._player);
  EXPECT_EQ(g.level()._player->gameObject().name(), g.level().CostumeName(2));
  EXPECT_NE(g.level().CostumeName(2), g.level().CostumeName(0));
}

// The shipped layout and chances leave a way through doors from the
// entrance to the exit, whatever the draw.
TEST(ArenaScene, EveryDrawLeavesAWayFromTheEntranceToTheExit) {
  engine::Log::Capture log(true);
  for (int seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    engine::Random::Seed(std::uint64_t(seed));
    ArenaGame g;
    EXPECT_FALSE(g.Way(*g.level()._currentEntrance, *g.level()._currentExit).empty());
    EXPECT_EQ(log.errors(), 0);
  }
}

}  // namespace
