/*
 * Sets the asset folder and then calls the tool's work, which never runs if the folder is refused;
 * exceptions other than engine::DataError pass through to the caller.
 */
#include "app/launcher/ToolStart.hpp"

#include <cstdio>

#include "engine/core/DataReader.hpp"
#include "game/data/AssetFolder.hpp"

namespace game {

int RunWithAssets(const char* tool, const std::string& assets, const std::function<int()>& run) {
  std::string error;
  if (!UseAssetFolder(assets, error)) {
    std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    return 1;
  }
  try {
    return run();
  } catch (const engine::DataError& e) {
    std::fprintf(stderr, "%s: %s\n", tool, e.what());
    return 1;
  }
}

}  // namespace game
