// The moments the sound hears, raised by their owners on real play: a
// power-up's start and end with its own index, a splash where the player
// fell, money where it lay, the level's end with its outcome, the boss's
// wake, strike and smash where it stands and the arena walls they break.
#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/data/TemplateRoles.hpp"
#include "game/npc/BossArenaWall.hpp"
#include "game/npc/BossController.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/session/GameManager.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using engine::Vec3;
using hexcape::testing::PlayerScene;

// The tag tells the kind of thing the player meets and the name tells which one: the power-up test
// passes the name that belongs to the index under test.
engine::GameObject& Volume(PlayerScene& p, const char* tag, const char* name, Vec3 at) {
  engine::GameObject& v = p.scene().CreateObject(name);
  v.SetTag(tag);
  v.transform().SetPosition(at);
  v.AddComponent<engine::BoxCollider>(Vec3(1, 1, 1), Vec3(0, 0.5f, 0), true);
  return v;
}

TEST(MomentEvents, APowerUpStartsAndEndsWithItsOwnIndex) {
  const auto& names = game::PowerUpNames();
  // Each index gets its own scene and its own lists, so no power-up or event carries over from the
  // one before.
  for (int index : {1, 5, 6}) {
    SCOPED_TRACE(names[std::size_t(index)]);
    PlayerScene p;
    p.OnFloor();
    std::vector<int> started, ended;
    auto a = game::PowerUpManager::PowerUpStarted.Subscribe([&](int i) { started.push_back(i); });
    auto b = game::PowerUpManager::PowerUpEnded.Subscribe([&](int i) { ended.push_back(i); });
    Volume(p, "PowerUp", names[std::size_t(index)].c_str(), {0.2f, 0, 0});
    p.Frames(2);
    EXPECT_EQ(started, std::vector<int>{index});
    EXPECT_TRUE(ended.empty());
    // The wait comes from the power-up's own duration plus 0.2 s, so the test still holds when the
    // designer's values change.
    p.Seconds(p.pickups()._allPowerUps[std::size_t(index)].duration + 0.2f);
    EXPECT_EQ(ended, std::vector<int>{index});
    // Looked at again after the end, to show that the power-up was started once and not renewed in
    // the meantime.
    EXPECT_EQ(started.size(), 1u);
  }
}

TEST(MomentEvents, ASplashIsWhereThePlayerFellAndTheEndTellsItsOutcome) {
  PlayerScene p;
  p.OnFloor();
  std::vector<Vec3> splashes;
  std::vector<bool> ends;
  auto a = game::PlayerCombat::PlayerSplash.Subscribe([&](Vec3 at) { splashes.push_back(at); });
  auto b = game::GameManager::LevelEnded.Subscribe([&](bool won) { ends.push_back(won); });
  {
    // The capture lasts for this block only, so just the log lines of the fall are held back.
    engine::Log::Capture quiet;
    Volume(p, "Water", "Sea", {0, 0, 0});
    p.Frames(2);
  }
  ASSERT_EQ(splashes.size(), 1u);
  // Compared with where the player is after the fall, since the event has to carry the player's
  // position.
  EXPECT_LT(glm::length(splashes[0] - p.position()), 0.01f);
  // One entry, false: the level ended exactly once and was lost.
  EXPECT_EQ(ends, std::vector<bool>{false});
}

TEST(MomentEvents, MoneyIsFoundWhereItLay) {
  PlayerScene p;
  p.OnFloor();
  std::vector<Vec3> found;
  auto a = game::MoneyGetter::MoneyFound.Subscribe([&](Vec3 at) { found.push_back(at); });
  Volume(p, "Money", "25", {0.3f, 0, 0.1f});
  p.Frames(2);
  ASSERT_EQ(found.size(), 1u);
  // The player stands apart from the money, so an exact match means that the event carries the
  // money's position and not the player's.
  EXPECT_EQ(found[0], Vec3(0.3f, 0, 0.1f));
}

TEST(MomentEvents, TheBossWakesStrikesAndSmashesWhereItStandsAndWallsBreak) {
  engine::Random::Seed(8);
  PlayerScene p;
  p.OnFloor();
  engine::GameObject& arena = p.Put("BossArena", Vec3(0));
  game::BossController& boss = *arena.GetComponentInChildren<game::BossController>();
  p.Frames(1);
  p.player->transform().SetPosition({0, 0, -30});  // out of the strikes' way
  // The player was moved by hand, so a physics step is run at the new place before the boss wakes.
  p.maze.PhysicsStep();
  std::vector<Vec3> awake, strikes, smashes, walls;
  auto a = game::BossController::BossAwake.Subscribe([&](Vec3 at) { awake.push_back(at); });
  auto b = game::BossController::BossStrike.Subscribe([&](Vec3 at) { strikes.push_back(at); });
  auto c = game::BossController::BossSmash.Subscribe([&](Vec3 at) { smashes.push_back(at); });
  auto d = game::BossArenaWall::ArenaWallBroken.Subscribe([&](Vec3 at) { walls.push_back(at); });
  boss.Activate();
  std::vector<game::BossArenaWall*> standing;
  arena.GetComponentsInChildren(standing);
  ASSERT_FALSE(standing.empty());
  Vec3 to = standing.front()->transform().position() - boss.transform().position();
  // The height difference is dropped so that the boss turns towards the wall without tilting up or
  // down.
  to.y = 0;
  boss.transform().SetRotation(engine::LookRotation(glm::normalize(to)));
  boss.AttackStart();
  // The physics step has to fall between AttackStart and AttackEnd, as the strike must meet the
  // wall while it is under way.
  p.maze.PhysicsStep();
  p.Frames(1);
  boss.AttackEnd();
  boss.SmashDown();
  // Read once, after all three moves. Each list must hold exactly this position, so every event
  // came once and the boss did not move in between.
  const Vec3 at = boss.transform().position();
  EXPECT_EQ(awake, std::vector<Vec3>{at});
  EXPECT_EQ(strikes, std::vector<Vec3>{at});
  EXPECT_EQ(smashes, std::vector<Vec3>{at});
  EXPECT_FALSE(walls.empty()) << "the strike broke the wall it faced";
}

}  // namespace
