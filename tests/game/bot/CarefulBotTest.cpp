// The careful bot plays to the power-up it wears: it cuts through walls its
// gloves break, it goes after a near guard its water jet reaches (and keeps
// clear of one otherwise), and it plays the arena without walking into the
// sea off its open rim.
#include "game/bot/CarefulBot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "game/data/LevelData.hpp"
#include "game/level/Level.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/scenes/ArenaScene.hpp"
#include "game/session/GameManager.hpp"
#include "tests/game/bot/BotLevel.hpp"
#include "tests/support/SceneFixture.hpp"
#include "tests/support/WalkThrough.hpp"

namespace {

using engine::Vec3;

Vec3 FlatOf(const engine::GameObject& o) {
  return hexcape::testing::Flat(o.transform().position());
}

// A maze with neither guards nor hostages, played by the careful bot.
struct BotMaze : hexcape::testing::BotLevel {
  explicit BotMaze(engine::Vec2 size) : BotLevel(size) {
    maze.BuildNavigation();
    session->StartGame();
    bot = std::make_unique<game::CarefulBot>(maze.fixture.scenes);
    engine::Input::SetSource(bot.get());
  }
  game::PlayerController& body() { return *maze.level().player; }
  game::PowerUpManager& powers() { return *body().GetComponent<game::PowerUpManager>(); }
  Vec3 at() { return FlatOf(body().gameObject()); }

  std::unique_ptr<game::CarefulBot> bot;
};

TEST(CarefulBot, CutsThroughTheWallsItsGlovesBreak) {
  // The same maze with and without the wall-breaking gloves: only with them
  // does the bot break walls, on a shorter walk to the exit's door.
  float walks[2] = {0, 0};
  int broken[2] = {0, 0};
  for (const bool gloves : {false, true}) {
    SCOPED_TRACE(gloves ? "gloves" : "none");
    engine::Random::Seed(1);  // a maze whose doors wind
    BotMaze g({3, 4});
    int breaks = 0;
    auto counted = game::Side::WallBreak.Subscribe([&] { ++breaks; });
    if (gloves) g.powers().ActivatePowerUp(game::PowerUpIndex("Smasher"));
    const game::Tile& exit = *g.maze.level()._currentExit;
    const Vec3 door = FlatOf(exit.side(1)->gameObject());
    float t = 0, walked = 0;
    for (Vec3 from = g.at(); t < 20 && glm::distance(g.at(), door) > 0.6f; from = g.at()) {
      g.Frames(6);
      t += 0.1f;
      walked += glm::distance(from, g.at());
    }
    EXPECT_LT(t, 20) << "the exit's door was not reached";
    walks[gloves] = walked;
    broken[gloves] = breaks;
  }
  EXPECT_EQ(broken[false], 0);
  EXPECT_GE(broken[true], 1);
  EXPECT_LT(walks[true], walks[false] - 1.0f);
}

TEST(CarefulBot, GoesAfterANearGuardOnlyWithTheWaterJet) {
  // A standing guard two rooms ahead, its back to the player.
  for (const bool jet : {false, true}) {
    SCOPED_TRACE(jet ? "jet" : "none");
    engine::Random::Seed(4);
    BotMaze g({3, 4});
    const game::Tile& entrance = *g.maze.level()._currentEntrance;
    const game::Tile* next = g.maze.Neighbour(entrance, 1);
    ASSERT_NE(next, nullptr);
    next = g.maze.Neighbour(*next, 1);
    ASSERT_NE(next, nullptr);
    const Vec3 there = FlatOf(next->gameObject());
    game::EnemyCombatController& guard = g.Guard(there, "Brute");
    g.Frames(1);
    const Vec3 away = glm::normalize(there - FlatOf(entrance.gameObject()));
    guard.transform().SetRotation(engine::LookRotation(away, engine::vec3::up));
    if (jet) g.powers().ActivatePowerUp(game::PowerUpIndex("SuperSoaker"));
    float nearest = 1e9f;
    for (int i = 0; i < 40 && !guard.isDead; ++i) {
      g.Frames(6);
      nearest = std::min(nearest, glm::distance(g.at(), FlatOf(guard.gameObject())));
    }
    EXPECT_EQ(guard.isDead, jet);
    if (!jet) {
      EXPECT_GT(nearest, 1.5f) << "the bot walked up to a guard it cannot harm";
    }
    EXPECT_FALSE(g.maze.level()._playerDetected);
  }
}

// The arena played by the careful bot from the menu to the end of play.
bool Splashed(std::uint64_t seed) {
  engine::Random::Seed(seed);
  engine::Log::Capture quiet;
  hexcape::testing::SceneFixture fixture(game::BuildArenaScene);
  game::CarefulBot bot(fixture.scenes);
  engine::Input::Reset();
  engine::Input::SetSource(&bot);
  fixture.loop.onInput = [] { engine::Input::BeginFrame(); };
  bool splashed = false;
  auto splash = game::PlayerCombat::PlayerSplash.Subscribe([&](Vec3) { splashed = true; });
  bool played = false;
  for (int second = 0; second < 90 && !splashed; ++second) {
    fixture.Seconds(1);
    const game::GameManager* session = game::GameManager::Singleton.get();
    const bool playing = session && session->isPlaying;
    if (played && !playing) break;
    played = played || playing;
  }
  engine::Input::SetSource(nullptr);
  engine::Input::Reset();
  EXPECT_TRUE(played) << "seed " << seed << ": play never started";
  return splashed;
}

TEST(CarefulBot, KeepsOffTheArenasOpenRim) {
  // Seeds 16, 74 and 90 walked off the rim while steps aside ignored the floor.
  for (const std::uint64_t seed : {1, 2, 16, 74, 90})
    EXPECT_FALSE(Splashed(seed)) << "seed " << seed;
}

}  // namespace
