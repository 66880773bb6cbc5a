// The level's screens over the maze viewer, drawn for real: the main menu
// (also on a portrait screen), the game in play, the results of a won and a
// lost level and the settings. Each case checks that its key widget shows
// its colour where the layout puts it. (docs/screens holds the same screens
// at 1280 x 720, taken by the commands in README.)
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Random.hpp"
#include "engine/render/UiRenderer.hpp"
#include "game/data/Art.hpp"
#include "game/data/UiData.hpp"
#include "game/scenes/MazeViewerScene.hpp"
#include "tests/render/OffscreenWindow.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Vec4;
using game::MazeViewerScreen;

struct Case {
  const char* name;
  int width, height;  // pixels
  MazeViewerScreen screen;
  float seconds;  // of game time before the picture
  // A spot (in pixels) that must show the colour named in ui.json.
  int x, y;
  const char* colour;
};

Vec4 At(const std::vector<std::uint8_t>& px, int width, int x, int y) {
  const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
  return Vec4(px[i], px[i + 1], px[i + 2], px[i + 3]) / 255.0f;
}

TEST(Screens, EachScreenDrawsItsKeyWidgetOverTheMaze) {
  const game::UiData data = game::LoadUiData(game::UiDataPath(), game::Art::Get().skins().size());
  const Case cases[] = {
      {"menu", 960, 540, MazeViewerScreen::Menu, 1, 360, 389, "Play"},
      {"menu, portrait", 540, 960, MazeViewerScreen::Menu, 1, 130, 576, "Play"},
      {"in play", 960, 540, MazeViewerScreen::Playing, 0.8f, 826, 26, "Coin"},
      {"results won", 960, 540, MazeViewerScreen::Won, 4.5f, 480, 185, "Star"},
      {"results won, skin", 960, 540, MazeViewerScreen::Won, 7, 420, 352, "Bar"},
      {"results lost", 960, 540, MazeViewerScreen::Lost, 2, 310, 75, "Lost"},
      {"settings", 960, 540, MazeViewerScreen::Settings, 1, 400, 435, "Play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hexcape::testing::OffscreenPainter painter;
    ASSERT_TRUE(painter.Open(c.width, c.height));
    engine::Random::Seed(5);
    game::MazeViewerOptions options;
    options.screen = c.screen;
    hexcape::testing::SceneFixture f(
        [&](engine::Scene& s) { game::BuildMazeViewerScene(s, options); });
    f.Seconds(c.seconds);
    const std::vector<std::uint8_t> px = painter.Draw(f.scene());
    const Vec4 want = data.Color(c.colour), got = At(px, c.width, c.x, c.y);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 0.12f) << c.colour << " channel " << k;
  }
}

}  // namespace
