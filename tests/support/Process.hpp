// Runs one of the game's executables (no shell) and collects what it did.
#pragma once

#include <string>
#include <vector>

namespace hexcape::testing {

struct ProcessResult {
  int exitCode = -1;  // -1 when it could not run or died by a signal
  std::string out;
  std::string err;
};

// Runs HEXCAPE_APP_DIR/`tool` with `args`, feeding `input` on stdin.
ProcessResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                      const std::string& input = {});
// The same for any program, by its path.
ProcessResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& input = {});

}  // namespace hexcape::testing
