// Guards in small scenes: the attack timer, the leap to the spot taken at
// the decision, the slam's reach, deaths by "PlayerDamage" and at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavWorld.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/npc/AIMovementController.hpp"
#include "tests/support/NpcFixture.hpp"

namespace {

using engine::Vec3;
using hexcape::testing::Dummy;
using hexcape::testing::NpcScene;

// Until adds this up instead of reading a clock, so it must equal the time one scene frame
// advances.
constexpr float kStep = 1.0f / 60.0f;

// Runs frames until `done` holds (at most `limit` seconds); the seconds run.
float Until(NpcScene& n, const std::function<bool()>& done, float limit = 6) {
  // The condition is tested before the first frame, so one that already holds returns 0. Running
  // out of time is not a failure here: the call simply returns about `limit`, and the caller has
  // to check the outcome itself.
  float t = 0;
  while (!done() && t < limit) {
    n.Frames(1);
    t += kStep;
  }
  return t;
}

// Counts raises of an event while it lives.
struct Counter {
  // The callback captures `this`, so a Counter must stay where it was built. `count` is declared
  // before `sub`: it is set to zero before the subscription exists and is still there when the
  // subscription ends.
  explicit Counter(engine::Event<>& e) : sub(e.Subscribe([this] { ++count; })) {}
  int count = 0;
  engine::Subscription sub;
};

TEST(GuardCombat, TheFirstAttackWaitsForTheCreationTimerLaterOnesForTheAttackSpeed) {
  engine::Random::Seed(11);
  NpcScene n;
  Dummy& target = n.Target({0, 0, 1});
  game::EnemyCombatController& guard = n.Guard({0, 0, 0});
  // The target already stands one unit away, so the creation timer is what this wait measures.
  const float first = Until(n, [&] { return guard.isAttacking(); });
  EXPECT_NEAR(first, game::AICombatController::kFirstAttackDelay, 3 * kStep);
  EXPECT_EQ(guard.currentCombatTarget(), &target);
  EXPECT_TRUE(guard.IsAggro());
  // Runs the first attack to its end, so the pause below is counted from there to the start of the
  // next attack, not from start to start.
  Until(n, [&] { return !guard.isAttacking(); });
  const float pause = Until(n, [&] { return guard.isAttacking(); });
  const float attackSpeed =
      guard.GetComponent<game::AIMovementController>()->GetNPCConfigurations().attackSpeed;
  // attackSpeed is a rate per second: a value of 2 would mean a pause of 0.5 s. Three frames, 0.05
  // s, are allowed for stepping.
  EXPECT_NEAR(pause, 1 / attackSpeed, 3 * kStep);
}

TEST(GuardCombat, TheLeapLandsOnTheSpotTakenAtTheDecisionAQuarterBelow) {
  engine::Random::Seed(12);
  NpcScene n;
  Dummy& target = n.Target({0.4f, 0, 0.9f});
  game::EnemyCombatController& guard = n.Guard({0, 0, 0});
  Counter slams(game::EnemyCombatController::EnemyAttack);
  Until(n, [&] { return guard.isAttacking(); });
  // The new place is more than three units from the old one, so a leap that still followed the
  // target would miss the expected landing by far.
  target.transform().SetPosition({3, 0, 3});  // walks off during the leap
  Until(n, [&] { return slams.count > 0; });
  const Vec3 at = guard.transform().position();
  EXPECT_NEAR(at.x, 0.4f, 1e-3f);
  // The target stood at height 0, so the landing height is just the drop, below the floor.
  EXPECT_NEAR(at.y, -game::EnemyCombatController::kLeapDrop, 1e-3f);
  EXPECT_NEAR(at.z, 0.9f, 1e-3f);
  // The slam's dust rose where the leap lands.
  const engine::GameObject* dust = n.scene().Find("SlamDust");
  ASSERT_NE(dust, nullptr);
  EXPECT_LT(glm::distance(dust->transform().position(), at), 1e-3f);
  // The volume stays live a tenth of a second after the landing.
  engine::GameObject& smash = guard.transform().Find("Smash")->gameObject();
  // Read in the frame that raised the slam, before the short live time has run out; 0.12 s later
  // it has.
  EXPECT_TRUE(smash.activeSelf());
  n.Seconds(0.12f);
  EXPECT_FALSE(smash.activeSelf());
}

TEST(GuardCombat, ALeapAcrossGroundWithoutMeshLandsOnTheMeshAndTheGuardWalksOn) {
  // Two rooms 0.8 apart, walls closed: the leap passes over both walls and
  // the gap, where no mesh lies near. The right room's wall faces x = 1.94;
  // its mesh starts 0.3 further, at about x = 2.24.
  struct Case {
    const char* name;
    float targetX;
    float landingX, tolerance;
  };
  // A target at 2.45 stands on the mesh and is taken as it is. One at 2.05 stands between the wall
  // face at 1.94 and the mesh edge near 2.24, so the landing moves about 0.19 to that edge. The
  // edge is only known roughly, hence the wider tolerance.
  for (const Case& c :
       {Case{"on the mesh", 2.45f, 2.45f, 1e-3f}, Case{"against the wall", 2.05f, 2.24f, 0.06f}}) {
    SCOPED_TRACE(c.name);
    engine::Random::Seed(16);
    NpcScene n;
    engine::Log::Capture log;  // the session has no level to play
    n.Room({0, 0, 0});
    n.Room({hexcape::testing::kRoomStep + 0.8f, 0, 0});
    n.maze.PhysicsStep();
    // Navigation is built once both rooms stand and before the guard is made, since its agent
    // needs a mesh to walk on.
    ASSERT_TRUE(n.maze.BuildNavigation());
    n.Play();
    // Noticed close by, the target steps over into the other room.
    Dummy& target = n.Target({0.4f, 0, 1});
    game::EnemyCombatController& guard = n.Guard({0.4f, 0, 0}, "Brute");
    auto* agent = guard.GetComponent<engine::NavMeshAgent>();
    // The guard has to notice the target while it is close; only then is the target moved across
    // the gap.
    Until(n, [&] { return guard.IsAggro(); });
    target.transform().SetPosition({c.targetX, 0, 0});
    Until(n, [&] { return guard.isAttacking(); });
    const Vec3 spot = guard.nextJumpPosition();
    EXPECT_NEAR(spot.x, c.landingX, c.tolerance);
    EXPECT_NEAR(spot.z, 0, c.tolerance);
    EXPECT_NEAR(spot.y, guard.transform().position().y - game::EnemyCombatController::kLeapDrop,
                1e-3f);
    Counter slams(game::EnemyCombatController::EnemyAttack);
    Until(n, [&] { return slams.count > 0; });
    // Until also returns on a timeout, so this makes sure the slam really happened before the
    // landing is judged.
    ASSERT_EQ(slams.count, 1);
    // Back in the crowd where it landed, on the floor, able to walk.
    EXPECT_TRUE(agent->isOnNavMesh());
    const Vec3 at = guard.transform().position();
    // Only the horizontal distance counts: the spot lies a quarter below the floor, while the
    // guard is back at floor height once it has landed.
    EXPECT_LT(std::hypot(at.x - spot.x, at.z - spot.z), 0.02f);
    EXPECT_NEAR(at.y, 0, 0.06f);
    EXPECT_TRUE(agent->SetDestination({3.2f, 0, 0.4f}));
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "NavMeshAgent"), 0);
  }
}

TEST(GuardCombat, TheSlamKillsAPlayerInsideItAndNotOneOutside) {
  for (bool stays : {true, false}) {
    SCOPED_TRACE(stays);
    engine::Random::Seed(13);
    NpcScene n;
    n.Room({0, 0, 0});
    n.maze.PhysicsStep();
    n.Spawn({0, 0, 1});
    n.Play();
    game::EnemyCombatController& guard = n.Guard({0, 0, 0});
    Until(n, [&] { return guard.isAttacking(); });
    // Moved only after the decision, so the guard still leaps to the old spot, five units from
    // where the player now stands.
    if (!stays) n.player->transform().SetPosition({4, 0, 4});
    // Ends with the attack or with the player's death, whichever comes first, as the slam may kill
    // before the attack is over.
    Until(
        n, [&] { return !guard.isAttacking() || n.combat->IsDead(); }, 3);
    // Gives a late hit time to show, so the player outside is known to survive the whole slam.
    n.Seconds(0.3f);
    EXPECT_EQ(n.combat->IsDead(), stays);
  }
}

TEST(GuardCombat, PlayerDamageKillsAGuardMidAttackAndItsRecoveryDoesNothing) {
  engine::Random::Seed(14);
  NpcScene n;
  n.Target({0, 0, 1});
  game::EnemyCombatController& guard = n.Guard({0, 0, 0});
  // Turns false once the guard is destroyed. The plain reference cannot tell, so after the last
  // wait only this handle may be asked.
  engine::Ref<game::EnemyCombatController> ref = guard;
  auto* move = guard.GetComponent<game::AIMovementController>();
  engine::GameObject* sight = guard._losIndicator.get();
  ASSERT_NE(sight, nullptr);
  Counter deaths(game::EnemyCombatController::EnemyDeath);
  Until(n, [&] { return guard.isAttacking(); });
  {
    engine::Scene::Batch batch(n.scene());
    engine::GameObject& hammer = n.scene().CreateObject("Hammer");
    // The tag and the place are set before the collider is added, so the volume is complete when
    // the guard first meets it.
    hammer.SetTag("PlayerDamage");
    hammer.transform().SetPosition(guard.transform().position());
    hammer.AddComponent<engine::BoxCollider>(Vec3(3, 3, 3), Vec3(0), true);
  }
  Until(
      n, [&] { return guard.isDead; }, 1);
  ASSERT_TRUE(guard.isDead);
  EXPECT_EQ(deaths.count, 1);
  EXPECT_FLOAT_EQ(guard.currentHealth(), 0);
  const engine::GameObject* burst = n.scene().Find("GuardDeath");
  ASSERT_NE(burst, nullptr);
  EXPECT_LT(glm::distance(burst->transform().position(), guard.transform().position()), 1e-3f);
  // Past the clip's end and the wait after the slam: still down, sight hidden.
  n.Seconds(1.8f);
  // The body must still exist 1.8 s after the death, or the reads below would touch a destroyed
  // object; it goes within the next half second.
  ASSERT_TRUE(ref);
  EXPECT_FALSE(move->canMove);
  EXPECT_FALSE(sight->activeSelf());
  EXPECT_FALSE(guard.transform().Find("Smash")->gameObject().activeSelf());
  n.Seconds(0.5f);
  EXPECT_FALSE(ref);  // the body is gone
  EXPECT_EQ(deaths.count, 1);
}

TEST(GuardCombat, TheLevelsEndKillsEveryGuardWithoutEnemyDeathAndSparesHostages) {
  engine::Random::Seed(15);
  NpcScene n;
  game::EnemyCombatController& a = n.Guard({-3, 0, 0});
  game::EnemyCombatController& b = n.Guard({3, 0, 0}, "Brute");
  auto& hostage = *n.Npc("Hostage", {0, 0, 4}).GetComponent<game::AICombatController>();
  // Lets the guards run a frame before the level's end is raised.
  n.Frames(1);
  Counter deaths(game::EnemyCombatController::EnemyDeath);
  n.session->GameEnd.Invoke();
  EXPECT_TRUE(a.isDead);
  EXPECT_TRUE(b.isDead);
  EXPECT_FALSE(hostage.isDead);
  // Deaths at the level's end are silent, so whatever listens to EnemyDeath does not take them for
  // kills.
  EXPECT_EQ(deaths.count, 0);
}

TEST(NpcHealth, HealStopsAtTheMaximumDamageAtZeroAndDeathRunsOnce) {
  engine::Random::Seed(16);
  NpcScene n;
  game::EnemyCombatController& brute = n.Guard({0, 0, 0}, "Brute");
  const int max =
      brute.GetComponent<game::AIMovementController>()->GetNPCConfigurations().maxHealth;
  // With at least 2 health the first hit leaves the guard alive to be healed. At a maximum of 2 it
  // drops to 1, and healing 5 stops at 2 instead of 6.
  ASSERT_GE(max, 2);
  brute.Damage(1, nullptr);
  brute.Heal(5);
  EXPECT_FLOAT_EQ(brute.currentHealth(), float(max));
  brute.Damage(999, nullptr);
  // A hit on a guard that is already dead must leave its health at 0, not take it below.
  brute.Damage(999, nullptr);
  EXPECT_FLOAT_EQ(brute.currentHealth(), 0);
  EXPECT_TRUE(brute.isDead);
  EXPECT_FALSE(brute.canAttack);
}

TEST(NpcHealth, OnlyATriggeredNpcTakesItsFirstAttackerAsItsTarget) {
  for (auto type :
       {game::AggressionType::AggressiveWhenTriggered, game::AggressionType::NeverAggressive}) {
    SCOPED_TRACE(int(type));
    engine::Random::Seed(17);
    NpcScene n;
    game::NPCConfigurations config;
    config.aggressionType = type;
    // Enough health to survive both hits: 5 less 1 and 1 leaves 3, so target and aggression are
    // read from a living NPC.
    config.maxHealth = 5;
    auto& combat = *n.Walker(config, {0, 0, 0}).GetComponent<game::AICombatController>();
    Dummy& first = n.Target({1, 0, 0}, "First");
    Dummy& second = n.Target({-1, 0, 0}, "Second");
    combat.Damage(1, &first);
    combat.Damage(1, &second);
    const bool triggered = type == game::AggressionType::AggressiveWhenTriggered;
    // The second attacker does not replace the first. The NPC that is never aggressive loses the
    // same health but takes no target at all.
    EXPECT_EQ(combat.currentCombatTarget(), triggered ? &first : nullptr);
    EXPECT_EQ(combat.IsAggro(), triggered);
    EXPECT_FLOAT_EQ(combat.currentHealth(), 3);
  }
}

}  // namespace
