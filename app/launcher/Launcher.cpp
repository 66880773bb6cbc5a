#include "app/launcher/Launcher.hpp"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "app/launcher/AwayPause.hpp"
#include "app/launcher/LevelDriver.hpp"
#include "app/launcher/Replay.hpp"
#include "app/sim/Simulation.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/core/DataReader.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AnalyticsLog.hpp"
#include "engine/platform/DataFolder.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/InputRecording.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SdlInput.hpp"
#include "engine/render/UiRenderer.hpp"
#include "engine/render/Window.hpp"
#include "game/audio/SoundBank.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/scenes/ArenaScene.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MazeViewerScene.hpp"
#include "game/scenes/ModelGalleryScene.hpp"

namespace game {

namespace {

// A replay's level asset, played instead of the session's lists.
std::shared_ptr<const LevelSettings> g_replayAsset;

MazeViewerScreen ViewerScreen(const std::string& screen) {
  if (screen == "menu") return MazeViewerScreen::Menu;
  if (screen == "play") return MazeViewerScreen::Playing;
  if (screen == "won") return MazeViewerScreen::Won;
  if (screen == "lost") return MazeViewerScreen::Lost;
  if (screen == "settings") return MazeViewerScreen::Settings;
  return MazeViewerScreen::Hud;
}

engine::SceneManager::Builder BuilderFor(const LaunchOptions& options) {
  const std::string& scene = options.scene;
  if (scene == "maze") {
    MazeViewerOptions viewer;
    viewer.screen = ViewerScreen(options.screen);
    return [viewer](engine::Scene& s) { BuildMazeViewerScene(s, viewer); };
  }
  if (scene == "models") return BuildModelGalleryScene;
  if (scene == "arena") return BuildArenaScene;
  return GameSceneBuilder(g_replayAsset);
}

// --record: the input frames of the session, written when it ends.
struct Recorder {
  engine::Recording recording;
  std::optional<engine::RecordingInput> input;
  const LaunchOptions& options;

  explicit Recorder(const LaunchOptions& o) : options(o) {
    if (o.record.empty()) return;
    BeginRecording(recording, o.seed.value_or(0), "");
    // Its presses of Play come from the driver, not from the input.
    if (o.autostart) recording.header.emplace("autostart", "yes");
    if (o.openStore) recording.header.emplace("open-store", "yes");
  }
  // The source the frame loop polls: `inner` itself, or through the recorder.
  engine::InputSource* Wrap(engine::InputSource* inner) {
    if (options.record.empty()) return inner;
    input.emplace(inner, recording);
    return &*input;
  }
  bool Write() const { return options.record.empty() || WriteRecording(options.record, recording); }
};

// --replay: the recorded frames at their recorded steps; the window (if
// any) draws from the replay's start frame on, at the recorded pace.
int Replay(const LaunchOptions& options, engine::SceneManager& scenes,
           const engine::Recording& recording, engine::Window* window,
           std::function<void(engine::Scene&)> render, bool* drawNow) {
  engine::ReplayInput input(recording);
  engine::Input::SetSource(&input);
  scenes.Load(BuilderFor(options), "Game");
  engine::FrameLoop loop(scenes);
  loop.onRender = std::move(render);
  bool running = true;
  LevelDriver driver;
  driver.autostart = recording.header.count("autostart") > 0;
  driver.openStore = recording.header.count("open-store") > 0;
  loop.onInput = [&] {
    if (window) running = window->PumpEvents() && running;
    engine::Input::BeginFrame();
    driver.Frame(scenes);
  };
  const std::size_t start = ReplayStartFrame(recording);
  using Clock = std::chrono::steady_clock;
  float step = 0;
  while (running && input.Next(step)) {
    const bool shown = window && input.position() >= start;
    if (drawNow) *drawNow = shown;
    const auto began = Clock::now();
    loop.Step(step);
    if (shown) {
      window->SwapBuffers();
      std::this_thread::sleep_until(began + std::chrono::duration<float>(step));
    }
  }
  engine::Input::SetSource(nullptr);
  engine::Log::Info("Replayed {} frames ({:.1f} s of game time)", input.position(),
                    engine::Time::time());
  return 0;
}

// The window's drawing: the renderer and the widgets, on screen or, for a
// screenshot, offscreen at the screenshot's size.
struct Drawing {
  engine::Renderer renderer;
  engine::UiRenderer ui;
  bool drawNow = false;               // a screenshot draws only its last frame
  std::vector<std::uint8_t> picture;  // the screenshot's pixels

  void Draw(engine::Scene& scene, engine::Window& window, const LaunchOptions& options) {
    if (!drawNow) return;
    const engine::RenderView view = engine::SceneView(scene);
    if (!options.screenshot.empty()) {
      if (!renderer.BeginOffscreen(options.width, options.height)) return;
      renderer.Render(scene, view, options.width, options.height);
      const engine::Vec2 size(float(options.width), float(options.height));
      ui.Draw(scene, size);
      renderer.RenderPreviews(scene, size, options.width, options.height);
      picture = renderer.EndOffscreen();
      return;
    }
    // Widgets are laid out in window units (the pointer's); HiDPI screens
    // have more pixels per unit.
    const engine::PixelSize pixels = window.drawableSize(), units = window.windowSize();
    renderer.Render(scene, view, pixels.width, pixels.height);
    const engine::Vec2 screen(float(std::max(units.width, 1)), float(std::max(units.height, 1)));
    ui.Draw(scene, screen, engine::Vec2(float(pixels.width), float(pixels.height)) / screen);
    renderer.RenderPreviews(scene, screen, pixels.width, pixels.height);
  }
};

// Fixed steps of game time, drawing only the last frame, then the PNG file.
int Capture(const LaunchOptions& options, engine::FrameLoop& loop, Drawing& drawing) {
  const int frames = std::max(1, static_cast<int>(std::lround(options.after * 60.0f)));
  loop.Run(frames - 1, 1.0f / 60.0f);
  drawing.drawNow = true;
  loop.Run(1, 1.0f / 60.0f);
  if (!engine::SavePng(options.screenshot, options.width, options.height, drawing.picture))
    return 1;
  const engine::RenderStats& st = drawing.renderer.stats();
  engine::Log::Info(
      "Saved {} ({}x{}, after {:.2f} s; {} draw calls, {} instances, {} culled, {} shadows, {} "
      "particles)",
      options.screenshot, options.width, options.height, engine::Time::time(), st.drawCalls,
      st.instances, st.culled, st.shadows, st.particles);
  return 0;
}

// Frames at the wall clock's pace until the window closes or the driver
// ends the run.
void Play(engine::FrameLoop& loop, engine::Window& window, const bool& running, int frames) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (int frame = 0; running && (frames <= 0 || frame < frames); ++frame) {
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    loop.Step(dt);
    window.SwapBuffers();
    // A frame-rate cap when the game sets one (vsync paces the rest); a
    // slower pace while minimised or away, when time is paused anyway.
    const int fps = window.inForeground() ? engine::Time::targetFrameRate() : 30;
    if (fps > 0) std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / fps));
  }
}

LevelDriver Driver(const LaunchOptions& options) {
  LevelDriver driver;
  driver.autostart = options.autostart;
  driver.openStore = options.openStore;
  driver.exportPath = options.exportLevel;
  driver.seed = options.seed.value_or(0);
  return driver;
}

int RunWindow(const LaunchOptions& options, engine::SceneManager& scenes,
              const engine::Recording* replay) {
  const bool capture = !options.screenshot.empty();
  // Sound for play in the window (a screenshot is silent), made while the
  // window opens.
  std::unique_ptr<engine::AudioDevice> audio;
  if (!capture) audio = engine::AudioDevice::Open();
  if (audio) SoundBank::Shared().Preload(SoundDataPath(), MusicDataPath());
  engine::WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.fullscreen = options.fullscreen && !capture;
  wo.vsync = !capture;
  wo.allowOffscreen = capture;
  wo.pauseTimeWhenAway = false;  // AwayPause below
  std::string error;
  auto window = engine::Window::Open(wo, &error);
  if (!window) {
    engine::Log::Error("hexcape: {}", error);
    return 1;
  }
  Drawing drawing;
  if (!drawing.renderer.Init(&error) || !drawing.ui.Init(*window, &error)) {
    engine::Log::Error("hexcape: the renderer cannot start: {}", error);
    return 1;
  }
  struct Unhook {
    ~Unhook() { engine::Input::SetSource(nullptr); }
  } unhook;
  if (replay)
    return Replay(options, scenes, *replay, window.get(),
                  [&](engine::Scene& scene) { drawing.Draw(scene, *window, options); },
                  &drawing.drawNow);
  // The window's keyboard, mouse, touch and controllers feed the game's input.
  engine::SdlInput input(*window);
  Recorder recorder(options);
  engine::Input::SetSource(recorder.Wrap(&input));

  scenes.Load(BuilderFor(options), options.scene == "maze" ? "Maze" : "Game");
  engine::FrameLoop loop(scenes);
  bool running = true;
  drawing.drawNow = !capture;
  LevelDriver driver = Driver(options);
  AwayPause away;
  loop.onInput = [&] {
    running = window->PumpEvents() && running;
    away.Update(!capture && !window->inForeground());
    engine::Input::BeginFrame();
    running = driver.Frame(scenes) && running;
  };
  loop.onRender = [&](engine::Scene& scene) { drawing.Draw(scene, *window, options); };
  if (capture) return Capture(options, loop, drawing);
  Play(loop, *window, running, options.windowFrames);
  if (!recorder.Write()) return 1;
  return driver.exitCode();
}

// The scene in the window, headless, or as a screenshot.
int Run(const LaunchOptions& options, const engine::Recording* replay) {
  engine::Time::Reset();
  engine::SceneManager scenes;
  if (!options.headless) return RunWindow(options, scenes, replay);
  if (replay) return Replay(options, scenes, *replay, nullptr, {}, nullptr);

  Recorder recorder(options);
  engine::Input::SetSource(recorder.Wrap(nullptr));
  scenes.Load(BuilderFor(options), "Game");
  // After the build, so that a designer-data error stays the run's one line.
  engine::Log::Info("Sound: none in headless runs");
  engine::FrameLoop loop(scenes);
  LevelDriver driver = Driver(options);
  bool running = true;
  loop.onInput = [&] {
    if (!options.record.empty()) engine::Input::BeginFrame();
    running = driver.Frame(scenes);
  };
  for (int i = 0; i < options.frames && running; ++i) loop.Step(1.0f / 60.0f);
  engine::Input::SetSource(nullptr);
  if (running && driver.waiting()) {
    engine::Log::Error("hexcape: the level was not populated within {} frames; nothing exported",
                       options.frames);
    return 1;
  }
  engine::Log::Info("Ran {} frames ({:.1f} s of game time)", engine::Time::frameCount(),
                    engine::Time::time());
  if (!recorder.Write()) return 1;
  return driver.exitCode();
}

}  // namespace

int Launch(const LaunchOptions& options) {
  if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);
  engine::Log::SetFile(engine::DataFolder::File("hexcape.log"));
  // A run without --seed draws one, so that an exported level names its seed.
  LaunchOptions run = options;
  if (!run.seed) {
    engine::Random::SeedFromSystem();
    run.seed = (std::uint64_t(engine::Random::Next()) << 32) | engine::Random::Next();
  }
  engine::Random::Seed(*run.seed);
  if (options.scene != "game" && options.scene != "maze" && options.scene != "models" &&
      options.scene != "arena") {
    engine::Log::Error("hexcape: unknown scene '{}' (expected game, arena, maze or models)",
                       options.scene);
    return 2;
  }
  if (options.width < 16 || options.height < 16 || options.width > 8192 || options.height > 8192) {
    engine::Log::Error("hexcape: window size {}x{} is out of range (16 to 8192 pixels a side)",
                       options.width, options.height);
    return 2;
  }

  if ((options.autostart || options.openStore) && options.scene != "game" &&
      options.scene != "arena") {
    engine::Log::Error("hexcape: --autostart and --open-store need the game or arena scene, not '{}'",
                       options.scene);
    return 2;
  }
  if (!options.screen.empty() && options.scene != "maze") {
    engine::Log::Error("hexcape: --screen needs --scene maze, not '{}'", options.scene);
    return 2;
  }
  if (!options.exportLevel.empty() && options.scene != "game") {
    engine::Log::Error("hexcape: --export-level needs the game scene, not '{}'", options.scene);
    return 2;
  }
  if (!options.exportLevel.empty() && !options.screenshot.empty()) {
    engine::Log::Error("hexcape: --export-level and --screenshot cannot go together");
    return 2;
  }
  if (options.headless && !options.screenshot.empty()) {
    engine::Log::Error(
        "hexcape: --screenshot needs rendering; leave out --headless (SDL_VIDEODRIVER=offscreen "
        "renders without a display)");
    return 2;
  }

  if (!options.replay.empty() &&
      (!options.record.empty() || options.autostart || options.openStore ||
       !options.exportLevel.empty() ||
       !options.screenshot.empty() || options.scene != "game")) {
    engine::Log::Error(
        "hexcape: --replay plays the game scene back as it was recorded; it takes no --record, "
        "--autostart, --open-store, --export-level, --screenshot or --scene");
    return 2;
  }
  std::string error;
  if (!UseAssetFolder(options.assets, error)) {
    engine::Log::Error("hexcape: {}", error);
    return 1;
  }
  // Designer data is read as the scenes are built and run: a bad file stops
  // the game here with its one line.
  try {
    if (options.replay.empty()) return Run(run, nullptr);
    engine::Recording recording;
    if (!LoadReplay(options.replay, recording, error)) {
      engine::Log::Error("hexcape: {}", error);
      return 1;
    }
    RegisterGameTemplates();
    if (!PrepareReplay(recording, g_replayAsset, error)) {
      engine::Log::Error("hexcape: {}", error);
      return 1;
    }
    engine::Random::Seed(ReplaySeed(recording));
    // The copy of the replay's starting files goes with the run.
    struct Tidy {
      std::string folder = engine::DataFolder::Path();
      ~Tidy() {
        engine::AnalyticsLog::Instance().Flush();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
      }
    } tidy;
    return Run(run, &recording);
  } catch (const engine::DataError& e) {
    engine::Log::Error("hexcape: {}", e.what());
    return 1;
  }
}

}  // namespace game
