// Start-up of the game executable: options from the command line, then the
// headless loop (or, later, the window).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct LaunchOptions {
  bool headless = false;
  int frames = 600;                    // frames to run headless
  std::optional<std::uint64_t> seed;   // none: seeded from the system
  std::string dataDir;                 // "" = the default data folder
};

// Runs the game; returns the process exit code.
int Launch(const LaunchOptions& options);

}  // namespace game
