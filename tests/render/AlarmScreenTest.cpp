// The first level in alarm, drawn for real: a hostage freed and following,
// a guard that has just seen the player, every wall's lamps lit and the
// camera turned to the guard. With HEXCAPE_SCREENS_DIR set, the picture is
// saved there as alarm.png (docs/screens/alarm.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Prefab.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/RenderView.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/UiRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/session/GameManager.hpp"
#include "tests/render/OffscreenWindow.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

constexpr int kW = 960, kH = 540;

// Share of pixels that differ between two pictures.
float Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int changed = 0;
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    changed += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return float(changed) / float(kW * kH);
}

TEST(AlarmScreen, AGuardSeesThePlayerTheMazeLightsUpAndTheCameraTurnsToIt) {
  hexcape::testing::OffscreenPainter painter;
  ASSERT_TRUE(painter.Open(kW, kH));

  engine::Random::Seed(5);
  hexcape::testing::SceneFixture f(game::BuildGameScene);
  f.Seconds(0.7f);
  for (auto* b : f.scene().FindObjectsOfType<engine::Button>(true))
    if (b->gameObject().name() == "Play") b->Press();
  ASSERT_TRUE(game::GameManager::Singleton->isPlaying);
  game::LevelController& level = *game::LevelController::levelSingleton;
  engine::GameObject& player = level.player->gameObject();
  // The first level's hostage, freed; a sentry in the next free room.
  ASSERT_FALSE(level._npcs.empty());
  game::HostageMovementController& hostage = *level._npcs.front();
  player.transform().SetPosition(hostage.transform().position() + engine::Vec3(0.7f, 0, 0));
  f.Seconds(0.3f);
  ASSERT_TRUE(hostage.isFree());
  ASSERT_FALSE(level._tilesWithoutEntities.empty());
  const engine::Vec3 room = level._tilesWithoutEntities.front()->transform().position();
  engine::GameObject& sentry =
      f.scene().Instantiate(*engine::PrefabCatalogue::Find("Sentry"), room, engine::QuatIdentity());
  f.Seconds(0.5f);
  const std::vector<std::uint8_t> calm = painter.Draw(f.scene());
  // In front of the sentry: seen, the alarm.
  player.transform().SetPosition(sentry.transform().position() +
                                 sentry.transform().forward() * 0.9f);
  f.Seconds(1.4f);  // the camera settles on the sentry before its first leap
  ASSERT_TRUE(level._playerDetected);
  EXPECT_TRUE(sentry.GetComponent<game::EnemyMovementController>()->isAlerted());
  const std::vector<std::uint8_t> alarm = painter.Draw(f.scene());
  EXPECT_GT(Changed(calm, alarm), 0.2f);  // the camera moved and the lamps lit
  if (const char* out = std::getenv("HEXCAPE_SCREENS_DIR")) {
    EXPECT_TRUE(engine::SavePng(std::string(out) + "/alarm.png", kW, kH, alarm));
  }
}

}  // namespace
