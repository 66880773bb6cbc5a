// hexcape: the game.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/CommandLine.hpp"
#include "app/launcher/Launcher.hpp"
#include "engine/core/HeapTuning.hpp"

int main(int argc, char** argv) {
  engine::TuneHeapForLevels();
  CLI::App app{"Hexcape: escape a maze of hexagonal rooms."};
  game::LaunchOptions options;
  std::uint64_t seed = 0;
  app.add_flag("--headless", options.headless, "Run without a window (no rendering)");
  app.add_option("--frames", options.frames, "Frames to run headless")->check(CLI::PositiveNumber);
  auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator (repeatable runs)");
  app.add_option("--data-dir", options.dataDir, "Folder for the save file, settings and logs");
  app.add_option("--scene", options.scene,
                 "Scene to show: game; maze (a generated maze, orbiting camera); models (every model and pose)")
      ->check(CLI::IsMember({"game", "maze", "models"}));
  app.add_option("--width", options.width, "Window width (screenshot width in pixels)")->check(CLI::Range(16, 8192));
  app.add_option("--height", options.height, "Window height (screenshot height in pixels)")
      ->check(CLI::Range(16, 8192));
  app.add_flag("--fullscreen", options.fullscreen, "Start fullscreen (F11 or Alt+Enter toggles)");
  auto* shot = app.add_option("--screenshot", options.screenshot, "Render to this PNG file and exit");
  app.add_option("--after", options.after, "Seconds of game time before the screenshot")
      ->check(CLI::Range(0.0f, 600.0f))
      ->needs(shot);
  if (auto exit = ParseCommandLine(app, argc, argv, "hexcape", "hexcape [--headless] [--scene game|maze|models] [--width W] [--height H] [--fullscreen] [--screenshot FILE.png [--after SECONDS]] [--seed S] [--data-dir DIR]; --help")) return *exit;
  if (*seedOption) options.seed = seed;
  return game::Launch(options);
}
