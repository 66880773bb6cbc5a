// The road of a level in the real game scene: a guard notices the player and
// raises the alarm once (every wall's lamps light, hostages react), a
// hostage freed by the player follows it, guards close in and slam.
#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/EnemyCombatController.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/session/GameManager.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Vec3;

struct Road {
  Road() : fixture(game::BuildGameScene) {
    fixture.Seconds(0.7f);
    game::GameManager::Singleton->StartGame();
  }
  game::LevelController& level() { return *game::LevelController::levelSingleton; }
  engine::GameObject& player() { return level().player->gameObject(); }
  std::vector<game::EnemyMovementController*> Guards() {
    std::vector<game::EnemyMovementController*> out;
    for (const engine::Transform* root : fixture.scene().roots())
      if (auto* g = root->gameObject().GetComponent<game::EnemyMovementController>())
        out.push_back(g);
    return out;
  }
  // Lamps of every wall playing their alarm effect, and lamps in all.
  std::pair<int, int> LitLamps() {
    int lit = 0, all = 0;
    for (const auto& t : level()._grid->allTiles.all()) {
      for (int k = 0; k < 6; ++k) {
        const game::Side* s = t->side(k);
        if (!s) continue;
        for (const auto& lamp : s->alarmLights()) {
          auto* fx = lamp ? lamp->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
          if (!fx) continue;
          ++all;
          lit += fx->isPlaying();
        }
      }
    }
    return {lit, all};
  }
  hexcape::testing::SceneFixture fixture;
};

TEST(LevelRoad, AGuardRaisesTheAlarmOnceHostagesFollowAndGuardsSlam) {
  engine::Random::Seed(5);
  engine::Log::Capture log(true);
  Road r;
  ASSERT_TRUE(r.level().populated());
  // The first level has no guard of its own: one stands in a free room.
  ASSERT_FALSE(r.level()._tilesWithoutEntities.empty());
  const game::Tile& room = *r.level()._tilesWithoutEntities.front();
  r.fixture.scene().Instantiate(*engine::PrefabCatalogue::Find("Brute"),
                                room.transform().position(), engine::QuatIdentity());
  r.fixture.Frames(1);
  const std::vector<game::EnemyMovementController*> guards = r.Guards();
  ASSERT_FALSE(guards.empty());
  ASSERT_FALSE(r.level()._npcs.empty());
  EXPECT_EQ(r.LitLamps().first, 0);

  // A hostage freed by the player's touch.
  game::HostageMovementController& hostage = *r.level()._npcs.front();
  r.player().transform().SetPosition(hostage.transform().position() + Vec3(0.8f, 0, 0));
  r.fixture.Frames(3);
  EXPECT_TRUE(hostage.isFree());
  EXPECT_EQ(r.level().RescuedNPCs, 1);

  // The player next to a guard: the alarm, once.
  game::EnemyMovementController& guard = *guards.front();
  r.player().transform().SetPosition(guard.transform().position() + Vec3(0, 0, 0.9f));
  r.fixture.Frames(3);
  EXPECT_TRUE(guard.GetComponent<engine::NavMeshAgent>()->enabled());
  EXPECT_TRUE(guard.isAlerted());
  EXPECT_TRUE(r.level()._playerDetected);
  const auto [lit, all] = r.LitLamps();
  EXPECT_GT(all, 0);
  EXPECT_EQ(lit, all);
  for (const auto& h : r.level()._npcs) {
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->isAlerted);
    EXPECT_FLOAT_EQ(h->GetComponent<engine::NavMeshAgent>()->speed,
                    h->GetNPCConfigurations().runSpeed);
  }
  // The freed hostage closes in on the player; the guard slams it.
  const float before =
      glm::distance(hostage.transform().position(), r.player().transform().position());
  r.fixture.Seconds(3.5f);
  // The slam's volume kills at take-off; the level's end then fells the guard.
  EXPECT_EQ(log.Count(engine::Log::Level::Info, "hit"), 1);
  EXPECT_TRUE(r.level().player->GetComponent<game::PlayerCombat>()->isDead);
  EXPECT_TRUE(guard.GetComponent<game::EnemyCombatController>()->isDead);
  EXPECT_LT(glm::distance(hostage.transform().position(), r.player().transform().position()),
            before);
}

}  // namespace
