// hexcape-sim: levels played in a row by a bot, headless, with a report.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <limits>

#include "app/CommandLine.hpp"
#include "app/launcher/ToolStart.hpp"
#include "app/sim/SimTool.hpp"
#include "engine/core/HeapTuning.hpp"

namespace {

// Binds the options to the fields of one SimToolOptions, then has RunWithAssets run RunSimTool on
// it. Bad values and conflicting options are refused while parsing, before the tool starts. The
// progress setting and the path of the running executable are worked out after parsing.
constexpr const char* kUsage =
    "hexcape-sim [--levels N] [--seed S] [--seeds K] [--bot careful|random] "
    "[--level-settings FILE | --scene game|arena] [--jobs N] [--out report.json|report.csv] "
    "[--data-dir DIR] [--replays DIR] [--assets DIR]; --help";

// The ending is compared exactly, so run.JSON is refused; so is a file named just .json, which
// std::filesystem takes as a name without an extension.
CLI::Validator ReportPath() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::string ext = std::filesystem::path(text).extension().string();
        if (ext == ".json" || ext == ".csv") return {};
        return "expected a file ending in .json or .csv, got " + Typed(text);
      },
      "");
}

// FILE or DIR option whose value must be a non-empty path.
CLI::Option* AddPathOption(CLI::App& app, const char* name, std::string& value, const char* help,
                           const char* typeName) {
  // CLI11 keeps a reference to `value` and writes it during the parse, so the string must still be
  // alive then.
  return app.add_option(name, value, help)->type_name(typeName)->check(NonEmptyPath());
}

}  // namespace

int main(int argc, char** argv) {
  engine::TuneHeapForLevels();
  CLI::App app{"Play Hexcape levels in a row with a bot, headless, and report each level."};
  game::SimToolOptions o;
  std::string assets;
  app.add_option("--levels", o.levels, "Levels each seed plays in a row (default 1)")
      ->type_name("N")
      ->check(WholeNumber(1, 100000));
  // The top 100000 seeds are left out so that S+1, S+2, ... cannot wrap: from the largest S,
  // 100000 runs end at S + 99999, one below the 64-bit maximum.
  app.add_option("--seed", o.seed, "Seed of the first run (default 1)")
      ->type_name("S")
      ->check(WholeNumber<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max() - 100000));
  app.add_option("--seeds", o.seeds,
                 "Independent runs with seeds S, S+1, ..., each from a fresh save in DIR/seed-S")
      ->type_name("K")
      ->check(WholeNumber(1, 100000));
  app.add_option("--bot", o.bot, "careful (default) or random")
      ->check(CLI::IsMember({"careful", "random"}));
  auto* only = AddPathOption(
      app, "--level-settings", o.levelSettings,
      "Every level plays this level asset (JSON) instead of the session's lists", "FILE");
  auto* scene = app.add_option("--scene", o.scene,
                               "game (default) or arena: every level is the hand-made arena")
                    ->check(CLI::IsMember({"game", "arena"}));
  app.add_option("--jobs", o.jobs, "Seeds played at once, in parallel processes (default 1)")
      ->type_name("N")
      ->check(WholeNumber(1, 256));
  app.add_option("--out", o.out, "Report file, JSON or CSV by its ending (default: JSON on stdout)")
      ->type_name("FILE")
      ->check(ReportPath());
  AddPathOption(app, "--data-dir", o.dataDir,
                "Folder of the save, settings and logs (default: a fresh temporary folder)", "DIR");
  AddPathOption(app, "--replays", o.replays, "Keep one replay file per level in this folder", "DIR")
      ->excludes(scene);
  // Exclusion works both ways in CLI11, whichever option is typed first. Naming the default,
  // --scene game, also conflicts with --level-settings and --replays.
  scene->excludes(only);
  // The empty group keeps this option out of the help; it is still parsed.
  app.add_option("--frame-times", o.frameTimes)->group("")->check(NonEmptyPath());
  bool noProgress = false;
  app.add_flag("--no-progress", noProgress, "No progress bar");
  AddAssetsOption(app, assets);
  if (auto exit = ParseCommandLine(app, argc, argv, "hexcape-sim", kUsage)) return *exit;
  o.progress = !noProgress;
  std::error_code ec;
  // Given an error code, the call reports failure there instead of throwing; the path is then
  // empty and argv[0] stands in for it.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  return game::RunWithAssets("hexcape-sim", assets,
                             [&] { return game::RunSimTool(o, self.empty() ? argv[0] : self.c_str()); });
}
