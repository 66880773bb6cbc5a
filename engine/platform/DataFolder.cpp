/*
 * Works the folder path out afresh on each call: Resolve takes the first source that is set, Path
 * tidies and creates it, and File builds on Path. A later SetOverride therefore affects the next
 * lookup, not paths already handed out.
 */
#include "engine/platform/DataFolder.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.hpp"

namespace engine::DataFolder {

namespace {
std::string g_override;

std::string Resolve() {
  if (!g_override.empty()) return g_override;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("HEXCAPE_DATA_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/hexcape";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/hexcape";
  return ".hexcape";
}
}  // namespace

void SetOverride(const std::string& path) { g_override = path; }

std::string Path() {
  std::string path = Resolve();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) {
    // Overwrites what the directory test left in ec. On failure the path is still returned, so
    // callers meet the error when they use it.
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("Cannot create the data folder {}: {}", path, ec.message());
  }
  return path;
}

std::string File(const std::string& name) { return Path() + "/" + name; }

}  // namespace engine::DataFolder
