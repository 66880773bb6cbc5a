// The level's screens over the maze viewer, drawn for real: the main menu,
// the game in play, and the results of a won and a lost level. With
// HEXCAPE_SCREENS_DIR set, the pictures are saved there as menu.png, hud.png,
// results-won.png, results-skin.png and results-lost.png (docs/screens).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/UiRenderer.hpp"
#include "game/data/Art.hpp"
#include "game/data/UiData.hpp"
#include "game/scenes/MazeViewerScene.hpp"
#include "tests/render/OffscreenWindow.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Vec4;
using game::MazeViewerScreen;

constexpr int kW = 960, kH = 540;  // half the screens' reference size

struct Case {
  const char* file;
  MazeViewerScreen screen;
  float seconds;  // of game time before the picture
  // A spot (in pixels) that must show the colour named in ui.json.
  int x, y;
  const char* colour;
};

Vec4 At(const std::vector<std::uint8_t>& px, int x, int y) {
  const std::size_t i = (std::size_t(y) * kW + std::size_t(x)) * 4;
  return Vec4(px[i], px[i + 1], px[i + 2], px[i + 3]) / 255.0f;
}

TEST(Screens, EachScreenDrawsItsKeyWidgetOverTheMaze) {
  hexcape::testing::OffscreenPainter painter;
  ASSERT_TRUE(painter.Open(kW, kH));
  const game::UiData data = game::LoadUiData(game::UiDataPath(), game::Art::Get().skins().size());
  const char* out = std::getenv("HEXCAPE_SCREENS_DIR");

  const Case cases[] = {
      {"menu.png", MazeViewerScreen::Menu, 1, 370, 367, "Play"},
      {"hud.png", MazeViewerScreen::Playing, 0.8f, 820, 28, "Coin"},
      {"results-won.png", MazeViewerScreen::Won, 4.5f, 480, 165, "Star"},
      {"results-skin.png", MazeViewerScreen::Won, 7, 420, 347, "Bar"},
      {"results-lost.png", MazeViewerScreen::Lost, 2, 380, 75, "Lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    engine::Random::Seed(5);
    game::MazeViewerOptions options;
    options.screen = c.screen;
    hexcape::testing::SceneFixture f(
        [&](engine::Scene& s) { game::BuildMazeViewerScene(s, options); });
    f.Seconds(c.seconds);
    const std::vector<std::uint8_t> px = painter.Draw(f.scene());
    const Vec4 want = data.Color(c.colour), got = At(px, c.x, c.y);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 0.12f) << c.colour << " channel " << k;
    if (out) {
      EXPECT_TRUE(engine::SavePng(std::string(out) + "/" + c.file, kW, kH, px));
    }
  }
}

}  // namespace
