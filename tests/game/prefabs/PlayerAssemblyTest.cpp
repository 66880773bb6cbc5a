/*
 * Checks the player as it is put together from its data, once through a registered skin and once
 * through AssemblePlayer directly. The second path uses data with two unknown template names, to
 * show that a missing visual costs a log line and not the player. RegisterCharacterPrefabs comes
 * first in both, since templates are found by name in the catalogue.
 */
#include "game/prefabs/PlayerAssembly.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "game/data/PlayerData.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

// Every skin is the player: its body on the player's layer, its behaviours,
// and each power-up's add-ons switched off with their tagged trigger boxes.
TEST(PlayerAssembly, EverySkinCarriesTheBodyBehavioursAndSwitchedOffAddOns) {
  hexcape::testing::SceneFixture f;
  engine::Log::Capture log;
  game::RegisterCharacterPrefabs();
  engine::GameObject& p = f.scene().Instantiate(
      *engine::PrefabCatalogue::Find(game::PlayerSkinPrefab(3)), engine::Vec3(0),
      engine::QuatIdentity());
  EXPECT_EQ(log.errors(), 0);
  EXPECT_TRUE(p.CompareTag("Player"));
  EXPECT_EQ(p.layer(), game::kPlayerLayer);
  ASSERT_NE(p.GetComponent<engine::CharacterController>(), nullptr);
  ASSERT_NE(p.GetComponent<game::PlayerController>()->_runFX.get(), nullptr);
  const auto& records = p.GetComponent<game::PowerUpManager>()->_allPowerUps;
  ASSERT_EQ(records.size(), 7u);
  engine::Transform* gloves = p.transform().Find("SmasherGloves");
  ASSERT_NE(gloves, nullptr);
  EXPECT_FALSE(gloves->gameObject().activeSelf());
  EXPECT_NE(gloves->Find("Visual"), nullptr);
  engine::Transform* breaker = gloves->Find("WallBreaker");
  ASSERT_NE(breaker, nullptr);
  EXPECT_TRUE(breaker->gameObject().CompareTag("WallBreaker"));
  EXPECT_TRUE(breaker->gameObject().GetComponent<engine::BoxCollider>()->isTrigger());
  // The record must point at the very object under the player and not at another copy, or
  // switching the add-on would leave these gloves as they are.
  EXPECT_EQ(records[0].characterAddons.at(0).get(), &gloves->gameObject());
}

TEST(PlayerAssembly, AMissingTemplateIsOneLineNamingItsFieldAndThePlayerStillStands) {
  hexcape::testing::SceneFixture f;
  game::RegisterCharacterPrefabs();
  // This is a copy, so spoiling its names leaves the defaults as they are for other tests.
  game::PlayerData d = game::DefaultPlayerData();
  d.runDust = "NoSuchDust";
  d.powerUps[0].characterAddons[0].templateName = "NoSuchGloves";
  engine::Log::Capture log;
  engine::GameObject& root = f.scene().CreateObject("Player");
  {
    // The inner block closes the batch before the checks read the result.
    engine::Scene::Batch batch(f.scene());
    game::AssemblePlayer(root, d);
  }
  EXPECT_EQ(log.errors(), 2);
  EXPECT_TRUE(log.Contains("player.json: field 'effects.runDust'"));
  EXPECT_TRUE(log.Contains("powerups.json: field 'powerUps[0].characterAddons[0].template'"));
  EXPECT_EQ(root.GetComponent<game::PlayerController>()->_runFX.get(), nullptr);
  engine::Transform* gloves = root.transform().Find("SmasherGloves");
  ASSERT_NE(gloves, nullptr);
  EXPECT_EQ(gloves->Find("Visual"), nullptr);
  // Without its visual the add-on still has its WallBreaker child, and the frames below run with
  // _runFX null.
  EXPECT_NE(gloves->Find("WallBreaker"), nullptr);
  f.Frames(2);
}

}  // namespace
