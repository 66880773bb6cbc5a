// Frames of the maze viewer (3-D and HUD) at 1280 x 720 on the software rasteriser with two
// of its threads (LP_NUM_THREADS=2 unless set): one game frame plus drawing,
// waiting for the picture each frame. Reports frames per second, the
// 99th-percentile frame time and the rasteriser threads' CPU time per frame
// (steadier than the frame time on a busy machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/UiRenderer.hpp"
#include "engine/render/Window.hpp"
#include "game/scenes/MazeViewerScene.hpp"

namespace {

// CPU time so far of the software rasteriser's threads, in milliseconds (0
// where the system does not tell).
double RasterThreadsMs() {
  double ns = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("llvmpipe", 0) != 0) continue;
    std::ifstream schedstat(task.path() / "schedstat");
    double running = 0;  // first field: nanoseconds on a CPU
    schedstat >> running;
    ns += running;
  }
  return ns / 1e6;
}

// `followView`: the camera close over the entrance, as the in-game camera
// sees play; otherwise the whole board, as the over-view camera does.
// `scale`: the renderer's share of the size the 3-D picture is drawn at.
void MazeFrames(benchmark::State& state, int rows, int columns, bool followView = false, float scale = 1) {
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::WindowOptions wo;
  wo.width = 1280;
  wo.height = 720;
  wo.vsync = false;
  wo.allowOffscreen = true;
  std::string error;
  auto window = engine::Window::Open(wo, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Renderer renderer;
  engine::UiRenderer ui;
  renderer.renderScale = scale;
  if (!renderer.Init(&error) || !ui.Init(*window, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Random::Seed(11);
  engine::Time::Reset();
  engine::SceneManager scenes;
  game::MazeViewerOptions options;
  options.rows = rows;
  options.columns = columns;
  options.alarm = true;  // lamps lit, glow particles running
  if (followView) {
    options.aroundEntrance = true;
    options.cameraDistance = 13;
    options.cameraElevation = 58;
  }
  scenes.Load([&](engine::Scene& s) { game::BuildMazeViewerScene(s, options); }, "Maze");
  engine::FrameLoop loop(scenes);
  loop.onRender = [&](engine::Scene& scene) {
    renderer.Render(scene, engine::SceneView(scene), 1280, 720);
    ui.Draw(scene, engine::Vec2(1280, 720));
    renderer.Finish();
  };
  loop.Run(10);  // warm up: models uploaded, buffers sized

  std::vector<double> ms;
  const double raster0 = RasterThreadsMs();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    loop.Run(1);
    window->SwapBuffers();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  const double rasterMs = RasterThreadsMs() - raster0;
  std::sort(ms.begin(), ms.end());
  double total = 0;
  for (double m : ms) total += m;
  state.counters["fps"] = ms.empty() ? 0 : 1000.0 * double(ms.size()) / total;
  state.counters["p99_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.99))];
  state.counters["draws"] = renderer.stats().drawCalls;
  state.counters["instances"] = renderer.stats().instances;
  state.counters["particles"] = renderer.stats().particles;
  state.counters["triangles"] = double(renderer.stats().triangles);
  state.counters["far"] = renderer.stats().far;  // renderers drawn as their far models
  state.counters["raster_cpu_ms"] = ms.empty() ? 0 : rasterMs / double(ms.size());
}

void BM_RenderMaze6x14(benchmark::State& state) { MazeFrames(state, 6, 14); }
void BM_RenderBoard20x20(benchmark::State& state) { MazeFrames(state, 20, 20); }
void BM_RenderMaze6x14FollowView(benchmark::State& state) { MazeFrames(state, 6, 14, true); }
void BM_RenderMaze6x14Scaled(benchmark::State& state) { MazeFrames(state, 6, 14, false, 0.75f); }

BENCHMARK(BM_RenderMaze6x14)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RenderBoard20x20)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RenderMaze6x14FollowView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RenderMaze6x14Scaled)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
