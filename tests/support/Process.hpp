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

// Runs HEXCAPE_APP_DIR/`tool` with `args`, feeding `input` on stdin. `env`
// holds "NAME=value" entries added to the test's environment (replacing a
// variable of that name).
ProcessResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                      const std::string& input = {}, const std::vector<std::string>& env = {});
// The same for any program, by its path.
ProcessResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& input = {}, const std::vector<std::string>& env = {});

}  // namespace hexcape::testing
