// The guard and hostage templates: what data/npc gives each part.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/Random.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/data/NpcData.hpp"
#include "game/npc/EnemyCombatController.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/npc/SensorManager.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "tests/support/PrefabChecks.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::GameObject;

// Builds each guard look from its template and compares the parts with that look's own record, so
// a change in the data moves the expected values with it.
TEST(NpcPrefabs, GuardsCarryTheirSensesASlamVolumeAndASightFanOfTheRealCone) {
  game::RegisterCharacterPrefabs();
  hexcape::testing::SceneFixture f;
  const game::NpcData& d = game::DefaultNpcData();
  for (const char* look : {"Guard", "Sentry", "Brute"}) {
    SCOPED_TRACE(look);
    const game::NpcKindData& k = *d.Guard(look);
    GameObject& root = *hexcape::testing::CleanInstance(f.scene(), look);
    auto& combat = *root.GetComponent<game::EnemyCombatController>();
    auto& move = *root.GetComponent<game::EnemyMovementController>();
    auto& sensor = *root.GetComponent<game::SensorManager>();
    EXPECT_EQ(move._enemyMovementType, k.enemyMovementType);
    EXPECT_EQ(sensor._coneOfVisionSize, k.sensor.coneOfVisionSize);
    EXPECT_EQ(combat._targetableLayers, k.sensor.targetableLayers);
    EXPECT_FALSE(root.GetComponent<engine::NavMeshAgent>()->enabled());  // until the game starts
    ASSERT_TRUE(sensor._losSensor);
    // This is a world height, so it equals eyeHeight as long as the instance stands at height
    // zero.
    EXPECT_FLOAT_EQ(sensor._losSensor->transform().position().y, k.sensor.eyeHeight);
    // The slam: a "Damage" trigger, off until a leap.
    GameObject& smash = *combat._smashCollider;
    EXPECT_EQ(smash.tag(), "Damage");
    EXPECT_FALSE(smash.activeSelf());
    ASSERT_NE(smash.GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_TRUE(smash.GetComponent<engine::BoxCollider>()->isTrigger());
    // The fan on the floor: the cone's half-angle out to the sight range.
    ASSERT_TRUE(combat._losIndicator);
    const engine::Vec3 fan = combat._losIndicator->transform().localScale();
    // The range is the shorter of the look's aggro range and the sensor's own limit, so raising
    // aggroRange past kSightDistance doesn't lengthen the fan.
    const float range = std::min(k.configuration.aggroRange, game::SensorManager::kSightDistance);
    EXPECT_FLOAT_EQ(fan.z, range);
    // The x scale is the fan's half-width at its far edge. With a half-angle of 45 degrees and a
    // range of 10, tan gives 1 and x is 10; at 30 degrees x is about 5.77.
    EXPECT_NEAR(fan.x, std::tan(float(k.sensor.coneOfVisionSize) * engine::kDeg2Rad) * range,
                1e-4f);
    EXPECT_NE(combat.deathFX, nullptr);
    EXPECT_NE(combat._slamFX, nullptr);
    EXPECT_TRUE(move._idleExpression && move._onceExpression);
    // The attack clip calls the leap, then the landing.
    const engine::AnimatorController& clip = *combat.GetAnimator()->controller();
    const int attack = clip.FindState("Attack");
    // A negative index means the state is missing; it must be ruled out before the cast below,
    // which would turn it into a huge index.
    ASSERT_GE(attack, 0);
    std::vector<std::string> calls;
    for (const auto& e : clip.states()[std::size_t(attack)].events) calls.push_back(e.function);
    // The events hold function names as text, and comparing the vectors fixes their order too: the
    // jump has to come between start and end.
    EXPECT_EQ(calls, (std::vector<std::string>{"AttackStart", "Jump", "AttackEnd"}));
  }
}

TEST(NpcPrefabs, AHostageIsChainedWithABurstThatWaitsForTheRescue) {
  game::RegisterCharacterPrefabs();
  hexcape::testing::SceneFixture f;
  GameObject& root = *hexcape::testing::CleanInstance(f.scene(), "Hostage");
  auto& move = *root.GetComponent<game::HostageMovementController>();
  ASSERT_TRUE(move._ballAndChain);
  EXPECT_TRUE(move._ballAndChain->activeSelf());
  // The burst sits under the ball and chain and has to be silent in a fresh hostage, or it would
  // play before any rescue.
  auto* burst = move._ballAndChain->GetComponentInChildren<engine::ParticleSystem>(true);
  ASSERT_NE(burst, nullptr);
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_TRUE(move._idleExpression->activeSelf());
  EXPECT_FALSE(move._onceExpression->activeSelf());
  EXPECT_EQ(root.GetComponent<game::AICombatController>()->GetAggressionType(),
            game::AggressionType::AlwaysAggressive);
}

}  // namespace
