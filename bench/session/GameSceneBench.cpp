// The game scene's start and its reload from one level to the next, at a
// designer-sized level (6 x 14 rooms), headless and in a window (SDL's
// offscreen driver on Mesa's software renderer):
// - BM_ProcessToMenu*: `hexcape` from process start to its first frame of
//   the main menu (--frames 1), exit included;
// - BM_GameSceneStart*: in process, the scene built and its first frame
//   run (creation, the session's start-up with the maze, the first physics
//   step);
// - BM_GameSceneReload*: a scene reload (the old level destroyed, the new
//   one built and started): the frame at whose end it happens and the new
//   level's first frame; BM_GameSceneTwoFramesWindowed, two plain frames of
//   the same level, is what drawing alone costs of the windowed figure;
// - BM_GameScenePopulation: the frame in which the level is populated
//   0.5 s later (navigation mesh, characters, pickups, props).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/DataFolder.hpp"
#include "engine/render/RenderView.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/UiRenderer.hpp"
#include "engine/render/Window.hpp"
#include "game/data/LevelSettings.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/session/GameManager.hpp"

extern char** environ;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A fresh data folder (no save: a first start) for the run.
const std::string& BenchDataDir() {
  static const std::string dir = [] {
    const auto path =
        std::filesystem::temp_directory_path() / ("hexcape-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return dir;
}

// The game scene with its first level set to 6 rows by 14 columns.
void BuildDesignerLevel(engine::Scene& scene) {
  game::BuildGameScene(scene);
  static const auto settings = [] {
    auto s = std::make_shared<game::LevelSettings>();
    s->gridSize = {6, 14};
    s->npcAmount = 3;
    s->randomizeEnemies = true;
    s->rndEnemyAmount = 4;
    s->randomizePowerUps = true;
    s->rndPowerUpAmount = 2;
    return s;
  }();
  if (game::GameManager* session = game::GameManager::Singleton.get())
    session->_levelSettings = {settings};
}

// What a windowed run adds to each frame: the scene drawn and the widgets.
struct Screen {
  std::unique_ptr<engine::Window> window;
  engine::Renderer renderer;
  engine::UiRenderer ui;

  bool Open(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions wo;
    wo.vsync = false;
    wo.allowOffscreen = true;
    std::string error;
    window = engine::Window::Open(wo, &error);
    if (!window || !renderer.Init(&error) || !ui.Init(*window, &error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    return true;
  }
  void Draw(engine::Scene& scene) {
    const engine::PixelSize px = window->drawableSize();
    renderer.Render(scene, engine::SceneView(scene), px.width, px.height);
    ui.Draw(scene, engine::Vec2(float(px.width), float(px.height)));
    window->SwapBuffers();
  }
};

struct Game {
  engine::SceneManager scenes;
  engine::FrameLoop loop{scenes};
  Screen* screen = nullptr;

  explicit Game(Screen* s) : screen(s) {
    engine::Log::SetConsoleLevel(engine::Log::Level::Warning);
    engine::DataFolder::SetOverride(BenchDataDir());
    engine::Random::Seed(7);
    engine::Time::Reset();
    if (screen) loop.onRender = [this](engine::Scene& scene) { screen->Draw(scene); };
  }
  ~Game() { engine::Log::SetConsoleLevel(engine::Log::Level::Info); }
};

void SceneStart(benchmark::State& state, bool windowed) {
  std::unique_ptr<Screen> screen = windowed ? std::make_unique<Screen>() : nullptr;
  if (screen && !screen->Open(state)) return;
  Game game(screen.get());
  for (auto _ : state) {
    game.scenes.Load(BuildDesignerLevel, "Game");
    game.loop.Step(kFrame);
  }
}
void BM_GameSceneStartHeadless(benchmark::State& state) {
  SceneStart(state, false);
}
void BM_GameSceneStartWindowed(benchmark::State& state) {
  SceneStart(state, true);
}

void SceneReload(benchmark::State& state, bool windowed) {
  std::unique_ptr<Screen> screen = windowed ? std::make_unique<Screen>() : nullptr;
  if (screen && !screen->Open(state)) return;
  Game game(screen.get());
  game.scenes.Load(BuildDesignerLevel, "Game");
  game.loop.Run(40, kFrame);  // populated, like a level left for the next
  for (auto _ : state) {
    game.scenes.Reload();
    game.loop.Step(kFrame);  // this frame's end rebuilds the scene
    game.loop.Step(kFrame);  // the new scene's start-up and first frame
  }
}
void BM_GameSceneReloadHeadless(benchmark::State& state) {
  SceneReload(state, false);
}

// Two plain frames of the same level, for what drawing alone costs of a
// windowed reload.
void BM_GameSceneTwoFramesWindowed(benchmark::State& state) {
  Screen screen;
  if (!screen.Open(state)) return;
  Game game(&screen);
  game.scenes.Load(BuildDesignerLevel, "Game");
  game.loop.Run(40, kFrame);
  for (auto _ : state) game.loop.Run(2, kFrame);
}
void BM_GameSceneReloadWindowed(benchmark::State& state) {
  SceneReload(state, true);
}

void BM_GameScenePopulation(benchmark::State& state) {
  Game game(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    game.scenes.Load(BuildDesignerLevel, "Game");
    game.loop.Run(29, kFrame);  // the population is due 0.5 s after the start-up
    state.ResumeTiming();
    game.loop.Step(kFrame);
  }
}

// `hexcape` run to its first frame and exit.
void ProcessToMenu(benchmark::State& state, bool windowed) {
  const std::string exe = std::string(HEXCAPE_APP_DIR) + "/hexcape";
  std::vector<std::string> args = {exe, "--frames",   "1",           "--seed",
                                   "7", "--data-dir", BenchDataDir()};
  if (!windowed) args.insert(args.begin() + 1, "--headless");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start hexcape");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("hexcape failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}
void BM_ProcessToMenuHeadless(benchmark::State& state) {
  ProcessToMenu(state, false);
}
void BM_ProcessToMenuWindowed(benchmark::State& state) {
  ProcessToMenu(state, true);
}

}  // namespace

BENCHMARK(BM_ProcessToMenuHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessToMenuWindowed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameSceneStartHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameSceneStartWindowed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameSceneReloadHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameSceneReloadWindowed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameSceneTwoFramesWindowed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameScenePopulation)->Unit(benchmark::kMillisecond);
