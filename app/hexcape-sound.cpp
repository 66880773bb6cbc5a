// hexcape-sound: writes every sound and music loop as a WAV file.
#include <CLI/CLI.hpp>

#include "app/CommandLine.hpp"
#include "app/launcher/ToolStart.hpp"
#include "app/sound/SoundExport.hpp"

namespace {
// Takes a required output folder and an optional assets folder, and has RunWithAssets run
// ExportSounds on the first.
constexpr const char* kUsage = "hexcape-sound --out DIR [--assets DIR]";
}

int main(int argc, char** argv) {
  CLI::App app{"Synthesise Hexcape's sounds and music loops and write them as WAV files."};
  std::string out, assets;
  // There is no default: leaving it out is a parse error, which ends the run with exit code 2.
  app.add_option("--out", out, "Folder for the WAV files (made if missing)")
      ->type_name("DIR")
      ->required()
      ->check(NonEmptyPath());
  AddAssetsOption(app, assets);
  if (auto exit = ParseCommandLine(app, argc, argv, "hexcape-sound", kUsage)) return *exit;
  return game::RunWithAssets("hexcape-sound", assets, [&] { return game::ExportSounds(out); });
}
