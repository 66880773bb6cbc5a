// Each power-up on the player in the game scene, drawn for real: every one
// must change the picture around the player. "Farsight" is seen through the
// game's camera (its field of view is the change), the others from a camera
// close behind the player. With HEXCAPE_SCREENS_DIR set, the pictures are
// saved there under powerups/ (plain.png and plain-close.png, and one per
// power-up: docs/screens/powerups).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Random.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/RenderView.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/UiRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "game/data/TemplateRoles.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/session/GameManager.hpp"
#include "tests/render/OffscreenWindow.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

constexpr int kW = 960, kH = 540;

struct Shot {
  std::vector<std::uint8_t> pixels;
  int x = 0, y = 0;       // the player's middle on the picture, pixels from the top left
  bool splashed = false;  // a water splash stands in the scene
};

enum class Act { Run, FallInTheSea };

// The game in play with power-up `index` on the player (-1: none), the
// player running for a moment so that dust and trails show, or dropped over
// the sea beside the entrance.
Shot Picture(hexcape::testing::OffscreenPainter& painter, int index, bool close,
             Act act = Act::Run) {
  engine::Random::Seed(5);
  engine::ScriptedInput input;
  engine::Input::SetSource(&input);
  hexcape::testing::SceneFixture f(game::BuildGameScene);
  f.loop.onInput = [] { engine::Input::BeginFrame(); };
  f.Seconds(0.7f);
  for (auto* b : f.scene().FindObjectsOfType<engine::Button>(true))
    if (b->gameObject().name() == "Play") b->Press();
  EXPECT_TRUE(game::GameManager::Singleton->isPlaying);
  f.Seconds(1.5f);
  game::PlayerController& player = *game::LevelController::levelSingleton->player;
  if (index >= 0) player.GetComponent<game::PowerUpManager>()->ActivatePowerUp(index);
  engine::Vec3 target = player.transform().position() + engine::Vec3(0, 0.55f, 0);
  if (act == Act::Run) {
    input.Stick({0.3f, 1});
    f.Seconds(0.25f);
    input.Stick({0, 0});
    // The camera eases to a new field of view.
    f.Seconds(close ? 0.03f : 1.5f);
    target = player.transform().position() + engine::Vec3(0, 0.55f, 0);
  } else {
    // Out past the entrance's own door (its side 4), over the water.
    const game::Tile& entrance = *game::LevelController::levelSingleton->_currentEntrance;
    engine::Vec3 out = entrance.side(4)->transform().position() - entrance.transform().position();
    out.y = 0;
    target =
        entrance.transform().position() + glm::normalize(out) * 2.6f + engine::Vec3(0, 0.15f, 0);
    player.transform().SetPosition(target - engine::Vec3(0, 0.15f, 0));
    f.Seconds(0.3f);
  }
  Shot shot;
  shot.splashed = f.scene().Find("WaterSplash") != nullptr;
  engine::RenderView view = engine::SceneView(f.scene());
  if (close) {
    view.position = target + engine::Vec3(2.0f, 2.8f, 0.2f);  // above, on its right
    view.rotation = engine::LookRotation(target - view.position);
    view.fieldOfView = 40;
  }
  shot.pixels = painter.Draw(f.scene(), view);
  engine::Input::SetSource(nullptr);
  engine::Input::Reset();
  const engine::Vec4 clip =
      engine::ProjectionMatrix(view, float(kW) / kH) * engine::ViewMatrix(view) *
      engine::Vec4(player.transform().position() + engine::Vec3(0, 0.7f, 0), 1);
  shot.x = int((clip.x / clip.w + 1) * 0.5f * kW);
  shot.y = int((1 - clip.y / clip.w) * 0.5f * kH);
  return shot;
}

// Mean difference of the two pictures' colours (0..1) in a square around the
// player's middle on `b`.
float Difference(const Shot& sa, const Shot& sb) {
  const auto& a = sa.pixels;
  const auto& b = sb.pixels;
  constexpr int kHalf = 90;
  double sum = 0;
  int n = 0;
  for (int y = std::max(sb.y - kHalf, 0); y < std::min(sb.y + kHalf, kH); ++y) {
    for (int x = std::max(sb.x - kHalf, 0); x < std::min(sb.x + kHalf, kW); ++x) {
      const std::size_t i = (std::size_t(y) * kW + std::size_t(x)) * 4;
      for (int k = 0; k < 3; ++k) sum += std::abs(int(a[i + k]) - int(b[i + k])) / 255.0;
      n += 3;
    }
  }
  return float(sum / n);
}

// A window and the renderers the pictures are drawn with.
class PowerUpScreens : public ::testing::Test {
 protected:
  void SetUp() override { ready_ = painter.Open(kW, kH); }
  hexcape::testing::OffscreenPainter painter;
  bool ready_ = false;
};

TEST_F(PowerUpScreens, EachPowerUpChangesThePictureAroundThePlayer) {
  ASSERT_TRUE(ready_);
  const char* out = std::getenv("HEXCAPE_SCREENS_DIR");
  const std::string dir = out ? std::string(out) + "/powerups" : std::string();
  if (out) std::filesystem::create_directories(dir);

  const Shot plain = Picture(painter, -1, false);
  const Shot plainClose = Picture(painter, -1, true);
  if (out) {
    EXPECT_TRUE(engine::SavePng(dir + "/plain.png", kW, kH, plain.pixels));
    EXPECT_TRUE(engine::SavePng(dir + "/plain-close.png", kW, kH, plainClose.pixels));
  }
  const auto& names = game::PowerUpNames();
  for (int i = 0; i < int(names.size()); ++i) {
    SCOPED_TRACE(names[std::size_t(i)]);
    const bool close = names[std::size_t(i)] != "Farsight";
    const Shot shot = Picture(painter, i, close);
    EXPECT_GT(Difference(close ? plainClose : plain, shot), 0.015f);
    if (out) {
      std::string file = names[std::size_t(i)];
      for (char& c : file) c = char(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_TRUE(engine::SavePng(dir + "/" + file + ".png", kW, kH, shot.pixels));
    }
  }
}

// Dropped into the sea, the player splashes and the level is lost.
TEST_F(PowerUpScreens, ThePlayerSplashesWhereItFallsIntoTheSea) {
  ASSERT_TRUE(ready_);
  const Shot shot = Picture(painter, -1, true, Act::FallInTheSea);
  EXPECT_TRUE(shot.splashed);
  if (const char* out = std::getenv("HEXCAPE_SCREENS_DIR")) {
    std::filesystem::create_directories(std::string(out) + "/powerups");
    EXPECT_TRUE(engine::SavePng(std::string(out) + "/powerups/splash.png", kW, kH, shot.pixels));
  }
}

}  // namespace
