// hexcape: the game.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "game/content/Launcher.hpp"

int main(int argc, char** argv) {
  CLI::App app{"Hexcape: escape a maze of hexagonal rooms."};
  game::LaunchOptions options;
  std::uint64_t seed = 0;
  app.add_flag("--headless", options.headless, "Run without a window");
  app.add_option("--frames", options.frames, "Frames to run headless")->check(CLI::PositiveNumber);
  auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator (repeatable runs)");
  app.add_option("--data-dir", options.dataDir, "Folder for the save file, settings and logs");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "hexcape: %s (usage: hexcape [--headless] [--frames N] [--seed S] [--data-dir DIR])\n",
                 e.what());
    return 2;
  }
  if (*seedOption) options.seed = seed;
  return game::Launch(options);
}
