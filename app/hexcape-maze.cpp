// hexcape-maze: generates one maze headless and writes it as JSON or SVG.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>

#include "app/CommandLine.hpp"
#include "app/maze/MazeTool.hpp"
#include "engine/core/HeapTuning.hpp"

int main(int argc, char** argv) {
  engine::TuneHeapForLevels();
  CLI::App app{"Generate a Hexcape maze headless and export it as JSON or SVG."};
  game::MazeToolOptions options;
  std::string size = "6,14";
  float chance = 0;
  std::uint64_t seed = 0;
  app.add_option("--size", size, "X,Y as in level settings: X rows, Y columns (default 6,14)");
  auto* chanceOption =
      app.add_option("--erase-chance", chance, "Chance of erasing a rim room per visit");
  auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator");
  app.add_option("--format", options.format, "json (default) or svg")
      ->check(CLI::IsMember({"json", "svg"}));
  app.add_option("--out", options.out, "Output file (default: standard output)");
  if (auto exit = ParseCommandLine(app, argc, argv, "hexcape-maze", "hexcape-maze [--size X,Y] [--erase-chance P] [--seed S] [--format json|svg] [--out FILE]")) return *exit;
  std::string error;
  if (!game::ParseMazeSize(size, options.rows, options.columns, error)) {
    std::fprintf(stderr, "hexcape-maze: %s\n", error.c_str());
    return 2;
  }
  if (*chanceOption) {
    if (!std::isfinite(chance)) {
      std::fprintf(stderr, "hexcape-maze: --erase-chance must be a finite number\n");
      return 2;
    }
    options.eraseChance = chance;
  }
  if (*seedOption) options.seed = seed;
  return game::RunMazeTool(options);
}
