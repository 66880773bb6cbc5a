// The persistent data folder: $XDG_DATA_HOME/hexcape (by default
// ~/.local/share/hexcape), moved by SetOverride (the --data-dir option) or
// HEXCAPE_DATA_DIR. Created on first use.
#pragma once

#include <string>

namespace engine::DataFolder {

// Uses `path` instead of the default and the environment ("" clears it).
void SetOverride(const std::string& path);
// The folder's path, without a trailing slash. Creates it if missing; logs
// one error line when it cannot be created.
std::string Path();
// Path() + "/" + name.
std::string File(const std::string& name);

}  // namespace engine::DataFolder
