// hexcape-save: inspect and repair save files.
//   hexcape-save print FILE   the record as one line of JSON (null for a file
//                             of another class); exit 1 if it cannot be decoded
//   hexcape-save write FILE   save the JSON record read on standard input (a
//                             damaged FILE is moved aside first, in one line)
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "app/CommandLine.hpp"
#include "app/launcher/ToolStart.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "game/session/MemorySystem.hpp"
#include "game/session/SaveCodec.hpp"
#include "game/session/SaveJson.hpp"

namespace {

constexpr const char* kUsage =
    "hexcape-save print FILE | hexcape-save write FILE [--assets DIR]";

int Fail(const std::string& line) {
  std::fprintf(stderr, "hexcape-save: %s\n", line.c_str());
  return 1;
}

int Print(const std::string& file) {
  const engine::FileRead read = engine::ReadFile(file);
  if (read.missing()) return Fail(file + ": cannot be read (No such file or directory)");
  if (!read.ok()) return Fail(file + ": cannot be read (" + read.reason + ")");
  const game::SaveDecode decoded = game::DecodeSave(read.bytes);
  switch (decoded.status) {
    case game::SaveDecode::Status::Record:
      std::printf("%s\n", game::SaveToJson(*decoded.record).c_str());
      return 0;
    case game::SaveDecode::Status::OtherClass:
      std::printf("null\n");
      return 0;
    case game::SaveDecode::Status::Damaged:
      break;
  }
  return Fail(file + ": cannot be decoded: " + decoded.error);
}

int Write(const std::string& file) {
  const std::string text((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
  game::MemorySystemData data;
  std::string error;
  if (!game::SaveFromJson(text, data, error)) return Fail("standard input: " + error);
  engine::Log::Capture capture(true);
  if (!game::MemorySystem::SaveFileAt(file, data)) {
    return Fail(capture.lines().empty() ? file + ": cannot be written"
                                        : capture.lines().back().text);
  }
  // Saved; say what was done on the way, such as a damaged file moved aside.
  for (const engine::Log::Line& line : capture.lines())
    std::fprintf(stderr, "hexcape-save: %s\n", line.text.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Inspect and repair Hexcape save files."};
  app.require_subcommand(1);
  app.fallthrough();  // --assets after the subcommand too
  std::string assets;
  AddAssetsOption(app, assets);
  std::string file;
  auto* print = app.add_subcommand("print", "Print the record of FILE as one line of JSON");
  print->add_option("FILE", file, "Save file")->required();
  auto* write = app.add_subcommand("write", "Save the JSON record read on standard input to FILE");
  write->add_option("FILE", file, "Save file")->required();
  if (auto exit = ParseCommandLine(app, argc, argv, "hexcape-save", kUsage)) return *exit;
  return game::RunWithAssets("hexcape-save", assets,
                             [&] { return print->parsed() ? Print(file) : Write(file); });
}
