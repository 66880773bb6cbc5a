// Start-up shared by the tools (hexcape-maze, hexcape-save): the asset
// folder first, then the tool's work. A missing asset folder or a designer
// data error is one line "tool: ..." on stderr and exit code 1.
#pragma once

#include <functional>
#include <string>

namespace game {

// `assets` is --assets DIR ("" when not given). Returns the exit code.
int RunWithAssets(const char* tool, const std::string& assets, const std::function<int()>& run);

}  // namespace game
