// The boss fight drawn for real: first the player on the bridge before the
// trigger tile, the boss dozing in its arena; then the fight, the boss
// awake and winding up a strike whose warning lies on the floor, an arena
// wall already broken. With HEXCAPE_SCREENS_DIR set, the pictures are saved
// there as boss-approach.png and boss.png (docs/screens).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/render/Renderer.hpp"
#include "game/npc/BossArenaWall.hpp"
#include "tests/render/OffscreenWindow.hpp"
#include "tests/support/BossLevel.hpp"

namespace {

constexpr int kW = 960, kH = 540;

TEST(BossScreen, TheBossWindsUpAStrikeInItsArena) {
  hexcape::testing::OffscreenPainter painter;
  ASSERT_TRUE(painter.Open(kW, kH));
  engine::Random::Seed(5);
  engine::Log::Capture quiet;
  hexcape::testing::BossLevel b;
  ASSERT_TRUE(b.ready());
  b.OnBridge();
  b.fixture.Seconds(1.5f);
  ASSERT_FALSE(b.boss->isActivated);
  const std::vector<std::uint8_t> approach = painter.Draw(b.fixture.scene());
  b.StartTheFight();
  b.Run({b.OnRing(160)}, 2);
  // Until the boss winds up an attack strike, its warning on the floor.
  std::vector<game::BossArenaWall*> walls;
  b.arena->gameObject().GetComponentsInChildren(walls);
  const std::size_t whole = walls.size();
  bool ready = false;
  for (int i = 0; i < 60 * 30 && !ready; ++i) {
    b.SteerTowards(b.OnRing(160));
    const auto* a = b.boss->GetComponent<engine::Animator>();
    walls.clear();
    b.arena->gameObject().GetComponentsInChildren(walls);
    // Late in the wind-up, before the blow lands.
    ready = walls.size() < whole && a->IsInState("Attack") && a->normalizedTime() > 0.25f &&
            a->normalizedTime() < 0.34f;
  }
  ASSERT_TRUE(ready);
  EXPECT_TRUE(b.boss->transform().Find("AttackTelegraph")->gameObject().activeSelf());
  ASSERT_FALSE(b.combat().isDead);
  const std::vector<std::uint8_t> picture = painter.Draw(b.fixture.scene());
  if (const char* out = std::getenv("HEXCAPE_SCREENS_DIR")) {
    EXPECT_TRUE(engine::SavePng(std::string(out) + "/boss-approach.png", kW, kH, approach));
    EXPECT_TRUE(engine::SavePng(std::string(out) + "/boss.png", kW, kH, picture));
  }
}

}  // namespace
