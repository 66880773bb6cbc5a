// hexcape: the game.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <limits>

#include "app/CommandLine.hpp"
#include "app/launcher/Launcher.hpp"
#include "engine/core/HeapTuning.hpp"

namespace {

// Fills one LaunchOptions from the command line and gives it to Launch, whose result is the exit
// code. Single values are checked here while parsing; most rules on which options go together,
// such as --screen needing the maze scene, are left to Launch. The seed and the window's frame
// limit are set after parsing, because they depend on whether an option was typed.
constexpr const char* kUsage =
    "hexcape [--headless [--frames N]] [--scene game|arena|maze|models] [--width W] [--height H] "
    "[--screen NAME] [--fullscreen] [--screenshot FILE.png [--after "
    "SECONDS]] [--autostart] [--open-store] [--export-level FILE] "
    "[--record|--replay FILE] [--seed S] [--data-dir DIR] [--assets DIR]; --help";

}  // namespace

int main(int argc, char** argv) {
  engine::TuneHeapForLevels();
  CLI::App app{"Hexcape: escape a maze of hexagonal rooms."};
  game::LaunchOptions options;
  std::uint64_t seed = 0;
  app.add_flag("--headless", options.headless, "Run without a window (no rendering)");
  // At least 1, because the window's loop takes a limit of 0 or less as no limit.
  auto* frames = app.add_option("--frames", options.frames,
                                "Frames to run headless (in a window: close after N frames)")
                     ->type_name("N")
                     ->check(WholeNumber(1, std::numeric_limits<int>::max()));
  auto* seedOption =
      app.add_option("--seed", seed, "Seed of the random generator (repeatable runs)")
          ->type_name("S")
          ->check(WholeNumber<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
  app.add_option("--data-dir", options.dataDir, "Folder for the save file, settings and logs")
      ->type_name("DIR")
      ->check(NonEmptyPath());
  AddAssetsOption(app, options.assets);
  app.add_option("--scene", options.scene,
                 "Scene to show: game; maze (a generated maze, orbiting camera); models (every "
                 "model and pose)")
      ->check(CLI::IsMember({"game", "arena", "maze", "models"}));
  app.add_option("--screen", options.screen,
                 "The maze scene's screens: menu, play, won, lost or settings (default: its HUD)")
      ->check(CLI::IsMember({"menu", "play", "won", "lost", "settings"}));
  // Launch tests the same 16 to 8192 bounds for both sides, so a change here needs one there too.
  app.add_option("--width", options.width, "Window width (screenshot width in pixels)")
      ->type_name("W")
      ->check(WholeNumber(16, 8192));
  app.add_option("--height", options.height, "Window height (screenshot height in pixels)")
      ->type_name("H")
      ->check(WholeNumber(16, 8192));
  app.add_flag("--fullscreen", options.fullscreen, "Start fullscreen (F11 or Alt+Enter toggles)");
  auto* shot =
      app.add_option("--screenshot", options.screenshot, "Render to this PNG file and exit")
          ->type_name("FILE.png")
          ->check(NonEmptyPath());
  // Capture turns this into steps of 1/60 s, rounded and at least one: 2.5 seconds is 150 frames,
  // of which only the last is drawn. Without --screenshot the option is refused.
  app.add_option("--after", options.after, "Seconds of game time before the screenshot")
      ->type_name("SECONDS")
      ->check(FiniteNumber(0, 600))
      ->needs(shot);
  app.add_flag("--autostart", options.autostart,
               "Press the main menu's Play once each level is populated");
  app.add_flag("--open-store", options.openStore, "Open the store screen once each level loads");
  app.add_option("--export-level", options.exportLevel,
                 "Write the populated level (maze, entities, settings) as JSON and exit")
      ->type_name("FILE")
      ->check(NonEmptyPath());
  app.add_option("--record", options.record,
                 "Write the session's replay (seed, build, every input frame) to FILE at its end")
      ->type_name("FILE")
      ->check(NonEmptyPath());
  // Launch refuses this together with --record, --autostart, --open-store, --export-level,
  // --screenshot or another scene; presses of Play made by the driver are repeated from the
  // replay's header.
  app.add_option("--replay", options.replay,
                 "Play a replay back exactly, in the window or --headless")
      ->type_name("FILE")
      ->check(NonEmptyPath());
  if (auto exit = ParseCommandLine(app, argc, argv, "hexcape", kUsage)) return *exit;
  // Left unset, the seed is drawn by Launch; a typed 0 is a seed like any other.
  if (*seedOption) options.seed = seed;
  // The option itself is tested, not the number, since options.frames also serves as the headless
  // step count. With --frames 300 a window closes after 300 frames, while a headless run makes up
  // to 300 steps, 5 seconds of game time.
  if (*frames && !options.headless) options.windowFrames = options.frames;
  return game::Launch(options);
}
