// hexcape-maze: generates one maze headless and writes it as JSON or SVG.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <limits>

#include "app/CommandLine.hpp"
#include "app/launcher/ToolStart.hpp"
#include "app/maze/MazeTool.hpp"
#include "engine/core/HeapTuning.hpp"
#include "game/data/LevelSettings.hpp"

namespace {

// Reads a maze's size, erase chance, seed, format and output path and passes them to RunMazeTool
// by way of RunWithAssets. SizeProblem goes over the size twice: as the option's check, where its
// message refuses a bad value, and after parsing, where its rows and columns are kept. Chance and
// seed are read into locals and copied into the options only when typed.
constexpr const char* kUsage =
    "hexcape-maze [--size X,Y] [--erase-chance P] [--seed S] [--format json|svg] [--out FILE] "
    "[--assets DIR]";

// "X,Y": two whole numbers within the grid's limits; "" when it is one.
std::string SizeProblem(const std::string& text, int& rows, int& columns) {
  const auto comma = text.find(',');
  const std::string_view all(text);
  // Without a comma neither side is parsed. Only the first comma splits, so in 6,14,2 the second
  // side is 14,2, which stops at its own comma and is not a whole number.
  const WholeParse x =
      comma == all.npos ? WholeParse::NotWhole : ParseWhole(all.substr(0, comma), rows);
  const WholeParse y =
      comma == all.npos ? WholeParse::NotWhole : ParseWhole(all.substr(comma + 1), columns);
  if (x == WholeParse::NotWhole || y == WholeParse::NotWhole)
    return "expected two whole numbers X,Y (X rows, Y columns), got " + Typed(text);
  // A side too large for an int leaves its variable unchanged, so that result is tested before the
  // values are compared.
  if (x == WholeParse::OutOfRange || y == WholeParse::OutOfRange ||
      std::min(rows, columns) < game::kMinGridSide || std::max(rows, columns) > game::kMaxGridSide)
    return fmt::format("{} is out of range (X and Y from {} to {})", Typed(text),
                       game::kMinGridSide, game::kMaxGridSide);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  engine::TuneHeapForLevels();
  CLI::App app{"Generate a Hexcape maze headless and export it as JSON or SVG."};
  game::MazeToolOptions options;
  std::string size = "6,14";
  float chance = 0;
  std::uint64_t seed = 0;
  std::string assets;
  app.add_option("--size", size, "X,Y as in level settings: X rows, Y columns (default 6,14)")
      ->type_name("X,Y")
      ->check(CLI::Validator(
          [](std::string& text) {
            int rows = 0, columns = 0;
            return SizeProblem(text, rows, columns);
          },
          ""));
  auto* chanceOption =
      app.add_option("--erase-chance", chance,
                     "Chance of erasing a rim room per visit (above 1 erases every one, 0 or "
                     "less none)")
          ->type_name("P")
          ->check(FiniteNumber());
  auto* seedOption =
      app.add_option("--seed", seed, "Seed of the random generator")
          ->type_name("S")
          ->check(WholeNumber<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
  app.add_option("--format", options.format, "json (default) or svg")
      ->check(CLI::IsMember({"json", "svg"}));
  app.add_option("--out", options.out, "Output file (default: standard output)")
      ->type_name("FILE")
      ->check(NonEmptyPath());
  AddAssetsOption(app, assets);
  // The test is whether a code came back, not its value: --help gives 0 and must still stop here.
  if (auto exit = ParseCommandLine(app, argc, argv, "hexcape-maze", kUsage)) return *exit;
  // Typed text has passed the check by now, so the message is dropped. Without --size the text is
  // 6,14: 6 rows and 14 columns.
  SizeProblem(size, options.rows, options.columns);
  if (*chanceOption) options.eraseChance = chance;
  if (*seedOption) options.seed = seed;
  return game::RunWithAssets("hexcape-maze", assets, [&] { return game::RunMazeTool(options); });
}
