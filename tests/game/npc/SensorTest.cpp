// What guards and hostages notice: proximity through anything, sight through
// a clear ray inside the cone for looks that do not hide the player.
#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "game/player/PowerUpManager.hpp"
#include "tests/support/NpcFixture.hpp"

namespace {

using engine::Vec3;
using hexcape::testing::kPlayerMask;
using hexcape::testing::kRoomStep;
using hexcape::testing::NpcScene;

// The shipped power-up named `name` made current on the player.
void Wear(NpcScene& n, const char* name) {
  for (const game::PowerUp& p : n.powerUps->_allPowerUps)
    if (p.powerUpName == name) n.powerUps->_currentPowerUp = &p;
  ASSERT_NE(n.powerUps->_currentPowerUp, nullptr) << name;
}

TEST(Sensor, ProximityNoticesThroughAWallFromBehindAndWhateverThePlayerWears) {
  engine::Random::Seed(1);
  NpcScene n;
  n.TwoRooms(false);
  n.Spawn({kRoomStep, 0, 0});
  // Facing away (-z), a wall between, within the proximity radius.
  game::SensorManager& s = n.Probe({0.2f, 0, 0}, 30, 2.5f);
  s.transform().SetRotation(engine::Euler(0, 180, 0));
  for (const char* look : {"", "Chameleon", "Shapeshifter"}) {
    SCOPED_TRACE(look);
    if (*look) Wear(n, look);
    EXPECT_EQ(s.SearchForTargets(kPlayerMask, 6), &n.player->gameObject());
  }
  // Beyond the proximity radius the wall hides it.
  game::SensorManager& far = n.Probe({-0.6f, 0, 0}, 180, 2.5f);
  EXPECT_EQ(far.SearchForTargets(kPlayerMask, 6), nullptr);
  EXPECT_EQ(far.CurrentTarget(), &n.player->gameObject());  // the target, not noticed
}

TEST(Sensor, SightNeedsAClearRayTheConeAndTheLooks) {
  struct Case {
    const char* name;
    bool wall;
    float yaw;  // the probe's facing; 90 looks at the player along +x
    const char* look;
    bool moving;
    bool seen;
  };
  const Case cases[] = {
      {"in plain view", false, 90, "", false, true},
      {"behind a wall", true, 90, "", false, false},
      {"outside the cone", false, 0, "", false, false},
      {"chameleon", false, 90, "Chameleon", true, false},
      {"standing shapeshifter", false, 90, "Shapeshifter", false, false},
      {"moving shapeshifter", false, 90, "Shapeshifter", true, true},
      {"another power-up", false, 90, "Swiftness", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Random::Seed(2);
    NpcScene n;
    n.TwoRooms(!c.wall);
    n.Spawn({kRoomStep + 0.5f, 0, 0});
    if (*c.look) Wear(n, c.look);
    n.player->isMoving = c.moving;
    game::SensorManager& s = n.Probe({-0.5f, 0, 0}, 40, 0.5f);
    s.transform().SetRotation(engine::Euler(0, c.yaw, 0));
    EXPECT_EQ(s.SearchForTargets(kPlayerMask, 6) != nullptr, c.seen);
  }
}

TEST(Sensor, TheConeIsThreeDimensionalAndTheRayTwentyFiveUnitsLong) {
  engine::Random::Seed(3);
  NpcScene n;
  game::SensorManager& s = n.Probe({0, 0, 0}, 20, 0.5f);
  // Straight ahead in plan, 4 units up at 6 ahead: 30 degrees off the axis.
  hexcape::testing::Dummy& high = n.Target({0, 1.3f + 4, 6});
  EXPECT_EQ(s.SearchForTargets(kPlayerMask, 30), nullptr);
  s._coneOfVisionSize = 35;
  EXPECT_EQ(s.SearchForTargets(kPlayerMask, 30), &high.gameObject());
  n.scene().Destroy(high.gameObject());
  n.Frames(1);
  // 26 units ahead: found by the search, never seen.
  hexcape::testing::Dummy& far = n.Target({0, 0, 26});
  s._coneOfVisionSize = 180;
  EXPECT_EQ(s.SearchForTargets(kPlayerMask, 30), nullptr);
  EXPECT_EQ(s.CurrentTarget(), &far.gameObject());
}

TEST(Sensor, APlayerOnAnotherLayerIsNotFoundButAKeptTargetIsJudgedAgain) {
  engine::Random::Seed(4);
  NpcScene n;
  n.Spawn({0, 0, 1});
  game::SensorManager& fresh = n.Probe({0, 0, 0}, 180, 2);
  game::SensorManager& kept = n.Probe({0.5f, 0, 0}, 180, 2);
  ASSERT_EQ(kept.SearchForTargets(kPlayerMask, 6), &n.player->gameObject());
  n.player->gameObject().SetLayer(14);
  EXPECT_EQ(fresh.SearchForTargets(kPlayerMask, 6), nullptr);
  EXPECT_EQ(fresh.CurrentTarget(), nullptr);
  // The empty search keeps the old target and distance: still noticed by proximity.
  EXPECT_EQ(kept.SearchForTargets(kPlayerMask, 6), &n.player->gameObject());
}

TEST(Sensor, TiesInDistanceGoToTheFirstListedAndTheNpcSkipsItself) {
  for (bool eastFirst : {true, false}) {
    SCOPED_TRACE(eastFirst);
    engine::Random::Seed(5);
    NpcScene n;
    game::SensorManager& s = n.Probe({0, 0, 0}, 180, 5);
    // The probe itself on the searched layer, at distance 0.
    s.gameObject().SetLayer(game::kPlayerLayer);
    s.gameObject().AddComponent<engine::CapsuleCollider>(0.3f, 1.6f, 1, Vec3(0, 0.8f, 0));
    const Vec3 east(3, 0, 0), west(-3, 0, 0);
    auto& first = n.Target(eastFirst ? east : west, "First");
    n.Target(eastFirst ? west : east, "Second");
    EXPECT_EQ(s.SearchForTargets(kPlayerMask, 6), &first.gameObject());
    EXPECT_FLOAT_EQ(s.shortestDistance(), 3);
  }
}

TEST(Sensor, ValidationRejectsTheNpcItselfTheDeadAndNonCombatants) {
  engine::Random::Seed(6);
  NpcScene n;
  game::EnemyCombatController& guard = n.Guard({0, 0, 0});
  game::SensorManager& s = *guard.GetComponent<game::SensorManager>();
  hexcape::testing::Dummy& alive = n.Target({1, 0, 0});
  EXPECT_EQ(s.ValidateTargetCandidateForCombat(&alive.gameObject()), &alive);
  alive.dead = true;
  EXPECT_EQ(s.ValidateTargetCandidateForCombat(&alive.gameObject()), nullptr);
  EXPECT_EQ(s.ValidateTargetCandidateForCombat(&guard.gameObject()), nullptr);
  EXPECT_EQ(s.ValidateTargetCandidateForCombat(&n.Probe({}, 0, 0).gameObject()), nullptr);
  EXPECT_EQ(s.ValidateTargetCandidateForCombat(nullptr), nullptr);
  // Straight above: no flat direction.
  s.SetTarget(&alive.gameObject());
  alive.transform().SetPosition({0, 3, 0});
  EXPECT_EQ(s.CurrentDirectionToTarget(), engine::vec3::zero);
  s.SetTarget(nullptr);
  EXPECT_EQ(s.CurrentTarget(), &alive.gameObject());
}

}  // namespace
