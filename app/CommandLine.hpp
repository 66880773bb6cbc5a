// Command-line parsing shared by the executables: --help prints the help,
// any other mistake one usage line on stderr and exit code 2.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>

// Parses; returns the exit code when the program must stop now.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const char* tool,
                                           const char* usage) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s (usage: %s)\n", tool, e.what(), usage);
    return 2;
  }
  return std::nullopt;
}
