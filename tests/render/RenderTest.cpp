// The maze screenshot as the docs take it, checked for a picture of a maze;
// and the game's answers when there is no display or no place to save.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/platform/DataFolder.hpp"
#include "tests/support/Process.hpp"

namespace {

using hexcape::testing::RunTool;

// Runs the game as a separate program and judges it from outside, by its exit code, its error text
// and the image it leaves. The maze picture is loaded into a Picture and reduced to coarse colour
// shares and hue sectors, so no reference image has to match. The remaining tests take away the
// display, the place to save or the rendering, and look for the message that explains the failure.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Picture Load(const std::string& path) {
  Picture p;
  int channels = 0;
  // The final 3 makes stb_image convert to RGB whatever the file holds, so the copy below can
  // count on three bytes a pixel. If loading fails, rgb stays empty.
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (data) {
    p.rgb.assign(data, data + std::size_t(p.width) * std::size_t(p.height) * 3);
    stbi_image_free(data);
  }
  return p;
}

// Share of the picture taken by each colour, to 1/16 of a channel.
std::map<int, double> ColourShares(const Picture& p) {
  std::map<int, double> shares;
  const double n = double(p.width) * double(p.height);
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    // The key packs the top four bits of each channel: (255, 128, 16) becomes 15, 8, 1, or 0xF81.
    shares[(p.rgb[i] >> 4) << 8 | (p.rgb[i + 1] >> 4) << 4 | (p.rgb[i + 2] >> 4)] += 1 / n;
  }
  return shares;
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied at once, because the setenv below may invalidate the pointer from getenv. had_ tells
    // a variable that was unset from one set to an empty text.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Kept as a bare pointer, so the name must outlive the guard; a string literal does.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(RenderMaze, TheScreenshotShowsSeveralFloorAndWallColours) {
  const std::string file = engine::DataFolder::File("maze.png");
  const auto r = RunTool("hexcape", {"--scene", "maze", "--screenshot", file, "--after", "1", "--seed", "5",
                                     "--data-dir", engine::DataFolder::Path()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture p = Load(file);
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);

  // Several colours, none filling the picture, from several families of hue
  // (floors, walls, water, characters), whatever the level's colour scheme.
  const auto shares = ColourShares(p);
  double largest = 0;
  int distinct = 0;
  std::map<int, double> hues;  // 60-degree sectors of saturated colours
  for (auto [key, share] : shares) {
    largest = std::max(largest, share);
    // Of 1280 x 720 pixels this is about 3686; smaller patches count neither as a colour nor
    // towards a hue.
    if (share < 0.004) continue;
    ++distinct;
    const float r = float(key >> 8) / 15, g = float((key >> 4) & 15) / 15, b = float(key & 15) / 15;
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    // Black goes first to avoid dividing by zero. Greys go too, which also keeps hi - lo above
    // zero for the hue below.
    if (hi <= 0 || (hi - lo) / hi < 0.15f) continue;
    // Hue in steps of 60 degrees. For r = 1, g = 0.2, b = 0.6 this gives -0.5, which the next line
    // wraps to 5.5, so sector 5.
    float hue = hi == r ? (g - b) / (hi - lo) : hi == g ? 2 + (b - r) / (hi - lo) : 4 + (r - g) / (hi - lo);
    hue = std::fmod(hue + 6, 6);
    hues[int(hue)] += share;
  }
  int families = 0;
  for (auto [sector, share] : hues) families += share >= 0.01;
  EXPECT_LT(largest, 0.6) << "one colour fills the picture";
  EXPECT_GE(distinct, 8) << "too few colours for a maze";
  EXPECT_GE(families, 2) << "floors and walls should differ in hue";
}

TEST(RenderMaze, WithoutADisplayTheGameSaysWhatToDoInOneLine) {
  // The guards put both variables back even when an assertion leaves the test early.
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
  for (const char* driver : {static_cast<const char*>(nullptr), "x11"}) {
    ScopedEnv videoDriver("SDL_VIDEODRIVER", driver);
    const auto r = RunTool("hexcape", {"--scene", "maze", "--data-dir", engine::DataFolder::Path()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const auto line = r.err.find("hexcape: cannot open a window");
    ASSERT_NE(line, std::string::npos) << r.err;
    // The hints must stand on this same line. Without a newline the length is huge and substr
    // stops at the end of the text.
    const std::string text = r.err.substr(line, r.err.find('\n', line) - line);
    EXPECT_NE(text.find("--headless"), std::string::npos) << text;
    EXPECT_NE(text.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << text;
  }
}

TEST(RenderMaze, AScreenshotThatCannotBeSavedFailsWithOneErrorLine) {
  const auto r = RunTool("hexcape", {"--scene", "maze", "--screenshot", "/nonexistent-folder/shot.png", "--after",
                                     "0", "--width", "64", "--height", "48", "--data-dir",
                                     engine::DataFolder::Path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("[error] Screenshot /nonexistent-folder/shot.png: cannot write the file"), std::string::npos)
      << r.err;
}

TEST(RenderMaze, HeadlessRunsCannotTakeScreenshots) {
  const auto r = RunTool("hexcape", {"--headless", "--screenshot", "x.png", "--data-dir", engine::DataFolder::Path()});
  // A refused command line gives 2, unlike the failures above, which give 1.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--screenshot needs rendering"), std::string::npos) << r.err;
}

}  // namespace
