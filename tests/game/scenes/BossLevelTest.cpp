// A boss level played through the real game scene, headless: the trigger
// tile starts the fight (the boss camera, the player's boss alert, the boss
// awake 2 s later); the player wins by getting round the spinning boss to
// the finish, or loses to its strike; the results follow either way.
#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/ui/Button.hpp"
#include "game/camera/CameraController.hpp"
#include "game/npc/BossTile.hpp"
#include "tests/support/BossLevel.hpp"

namespace {

using hexcape::testing::BossLevel;

// The results' continue control, pressed once the end cinematic is over.
bool ContinuePressed(BossLevel& b) {
  b.fixture.Seconds(game::DefaultSessionData().endCinematicDuration + 3);
  for (auto* button : b.fixture.scene().FindObjectsOfType<engine::Button>(true))
    if (button->gameObject().name() == "Continue") return button->Press();
  return false;
}

TEST(BossLevel, TheTriggerTileRaisesTheBossCameraAlertsThePlayerAndWakesTheBoss) {
  engine::Random::Seed(5);
  engine::Log::Capture log(true);
  BossLevel b;
  ASSERT_TRUE(b.ready()) << "a shipped boss level with its arena";
  auto* rig = b.fixture.scene().FindObjectOfType<game::CameraController>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->_bossFightCamera->priority(), 0);
  b.OnBridge();
  b.Run({b.InArena(game::DefaultBossData().arena.triggerTile.center)}, 0.6f);
  EXPECT_EQ(rig->_bossFightCamera->priority(), 1);
  EXPECT_EQ(rig->_inGameCamera->priority(), 0);
  EXPECT_FALSE(b.player().GetComponent<engine::CharacterController>()->enabled());
  EXPECT_EQ(b.fixture.scene().Find("BossTile"), nullptr);
  EXPECT_FALSE(b.boss->isActivated);
  b.fixture.Seconds(game::BossTile::kWakeDelay);
  EXPECT_TRUE(b.boss->isActivated);
  EXPECT_TRUE(b.player().GetComponent<engine::CharacterController>()->enabled());
  b.fixture.Seconds(4);  // its opening strikes
  EXPECT_EQ(log.errors(), 0) << (log.errors() ? log.lines().back().text : "");
}

TEST(BossLevel, IsWonByGettingRoundTheBossToTheFinish) {
  engine::Random::Seed(5);
  engine::Log::Capture log(true);
  BossLevel b;
  ASSERT_TRUE(b.ready());
  b.StartTheFight();
  ASSERT_TRUE(b.boss->isActivated);
  // Round the north side of the ring, out by the way out, to the finish.
  std::vector<engine::Vec3> way;
  for (float deg : {150.0f, 120.0f, 90.0f, 60.0f, 30.0f}) way.push_back(b.OnRing(deg));
  way.push_back(b.InArena({3.1f, 0, 0}));
  way.push_back(b.finish);
  b.Run(way, 30);
  EXPECT_FALSE(b.combat().isDead);
  EXPECT_EQ(log.Count(engine::Log::Level::Info, fmt::format("Level {} won", b.levelDisplay)), 1);
  EXPECT_TRUE(ContinuePressed(b));
}

TEST(BossLevel, IsLostToTheBossesStrike) {
  engine::Random::Seed(5);
  engine::Log::Capture log(true);
  BossLevel b;
  ASSERT_TRUE(b.ready());
  b.StartTheFight();
  // Up to the boss, into its melee volume: it smashes at once.
  b.Run({b.InArena({-1.3f, 0, 0})}, 3);
  b.fixture.Seconds(2);
  EXPECT_TRUE(b.combat().isDead);
  EXPECT_GE(log.Count(engine::Log::Level::Info, "hit"), 1) << "a \"Damage\" volume killed it";
  EXPECT_EQ(log.Count(engine::Log::Level::Info, fmt::format("Level {} lost", b.levelDisplay)), 1);
  EXPECT_TRUE(ContinuePressed(b));
}

}  // namespace
