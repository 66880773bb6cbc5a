/*
 * Finds the folder that holds the game's data and builds paths into it. A folder named by option
 * or environment variable is tried first, and otherwise the search starts from the running
 * executable. The result is stored once for the whole process, and the first request for a path
 * starts the search if nothing has been chosen yet.
 */
#include "game/data/AssetFolder.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/DataReader.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

// A static inside a function exists from its first use, whatever the order in which other statics
// are initialised. An empty string means no folder has been chosen.
std::string& Chosen() {
  static std::string folder;
  return folder;
}

// Why `folder` cannot be the asset folder; "" when it can.
std::string Problem(const fs::path& folder) {
  // With an error code these calls do not throw on a file system error; a folder that cannot be
  // examined is reported as a problem instead.
  std::error_code ec;
  if (!fs::exists(folder, ec)) return "no such folder";
  if (!fs::is_directory(folder, ec)) return "not a folder";
  if (!fs::is_regular_file(folder / "art.json", ec)) return "no art.json in it";
  return {};
}

// A folder named by the user: used as it is, never passed over.
std::optional<std::string> Named(const std::string& how, const std::string& folder,
                                 std::string& error) {
  const std::string problem = Problem(folder);
  if (problem.empty()) return folder;
  error = how + folder + " is not an asset folder (" + problem + ")";
  return std::nullopt;
}

// The installed layout, then the build tree's marker beside the executable
// or up to two folders above it.
std::optional<std::string> BesideExecutable(const std::string& executable, std::string& error) {
  if (executable.empty()) {
    error = "no asset folder: the executable's path is unknown (name one with --assets DIR or " +
            std::string(kAssetVariable) + ")";
    return std::nullopt;
  }
  const fs::path bin = fs::path(executable).parent_path();
  // An executable in /usr/bin gives /usr/share/hexcape. The ".." is resolved on the text alone,
  // without reading the disk.
  const fs::path installed = (bin / ".." / "share" / "hexcape").lexically_normal();
  if (Problem(installed).empty()) return installed.string();
  std::string looked = installed.string();
  fs::path dir = bin;
  for (int up = 0; up < 3; ++up) {
    const fs::path marker = dir / kAssetMarker;
    looked += ", " + marker.string();
    std::error_code ec;
    std::ifstream in;
    if (fs::is_regular_file(marker, ec)) in.open(marker);  // never wait on a FIFO
    std::string line;
    if (in && std::getline(in, line) && !line.empty()) {
      // A relative line is taken from the marker's own folder, while an absolute one replaces
      // `dir` entirely.
      const fs::path named = (dir / line).lexically_normal();
      if (Problem(named).empty()) return named.string();
      looked += " (naming " + named.string() + ")";
    }
    // Stops at the root, which is its own parent, and at the end of a relative path, whose parent
    // is empty.
    if (dir.parent_path() == dir || dir.parent_path().empty()) break;
    dir = dir.parent_path();
  }
  error = "no asset folder found: looked in " + looked + " (name one with --assets DIR or " +
          kAssetVariable + ")";
  return std::nullopt;
}

AssetLookup CurrentLookup(const std::string& option) {
  const char* variable = std::getenv(kAssetVariable);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // An unset variable and an unreadable link both become empty strings, which FindAssetFolder and
  // BesideExecutable treat as not given.
  return {option, variable ? variable : "", ec ? std::string() : exe.string()};
}

}  // namespace

// The first source that is given decides: a bad --assets folder is an error, even if the
// environment variable names a good one.
std::optional<std::string> FindAssetFolder(const AssetLookup& lookup, std::string& error) {
  if (!lookup.option.empty()) return Named("--assets ", lookup.option, error);
  if (!lookup.environment.empty())
    return Named(std::string(kAssetVariable) + "=", lookup.environment, error);
  return BesideExecutable(lookup.executable, error);
}

// On failure the folder chosen before, if any, stays in use.
bool UseAssetFolder(const std::string& option, std::string& error) {
  auto folder = FindAssetFolder(CurrentLookup(option), error);
  if (folder) SetAssetFolder(std::move(*folder));
  return folder.has_value();
}

void SetAssetFolder(std::string folder) {
  Chosen() = std::move(folder);
}

const std::string& AssetFolder() {
  // A failed search stores nothing, so the next call searches again.
  if (Chosen().empty()) {
    std::string error;
    if (!UseAssetFolder("", error)) throw engine::DataError::File("assets", error);
  }
  return Chosen();
}

std::string DataPath(std::string_view relative) {
  std::string path = AssetFolder();
  // Adds the separator only where it is lacking: "/a" and "/a/" both lead to "/a/art.json".
  if (!path.empty() && path.back() != '/') path += '/';
  return path.append(relative);
}

}  // namespace game
