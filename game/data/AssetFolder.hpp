// The folder of the designer assets (art.json, maze/, colors/, levels/,
// anim/, camera/). Chosen once at start-up, most specific first: the
// command line's --assets DIR, else HEXCAPE_ASSETS, else found beside the
// running executable:
//   installed    <exe>/../share/hexcape
//   build tree   the folder named by the "hexcape-assets" file that CMake
//                writes at the top of the build folder (the source data/),
//                looked for beside the executable and up to two folders up.
// A folder is usable when it is a directory holding art.json. Needs nothing
// of the engine but its DataError, so every tool can call it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The places to look, most specific first; "" for one not given.
struct AssetLookup {
  std::string option;       // --assets DIR
  std::string environment;  // HEXCAPE_ASSETS
  std::string executable;   // the running program's path
};

// The name of the build tree's marker file, and the environment variable.
inline constexpr const char* kAssetMarker = "hexcape-assets";
inline constexpr const char* kAssetVariable = "HEXCAPE_ASSETS";

// The asset folder `lookup` leads to (an explicit folder that is unusable is
// not passed over), or nullopt with one line in `error` naming where it looked.
std::optional<std::string> FindAssetFolder(const AssetLookup& lookup, std::string& error);

// Finds the folder from `option` (--assets; "" when not given),
// HEXCAPE_ASSETS and this executable, and uses it. False with `error` set.
bool UseAssetFolder(const std::string& option, std::string& error);
// Uses `folder` as it is.
void SetAssetFolder(std::string folder);
// The folder in use; when none was set, found (from HEXCAPE_ASSETS or beside
// the executable) on first use. Throws engine::DataError when there is none.
const std::string& AssetFolder();
// `relative` inside the asset folder.
std::string DataPath(std::string_view relative);

}  // namespace game
