// The simulation tool behind app/hexcape-sim: one or more seeds, each
// playing `levels` levels in a row from a fresh save in its own data
// folder, in this process or (--jobs) in parallel child processes, then one
// report.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct SimToolOptions {
  int levels = 1;
  std::uint64_t seed = 1;
  int seeds = 1;  // seeds seed, seed + 1, ...
  std::string bot = "careful";
  std::string levelSettings;  // "" = the session's level lists
  std::string scene = "game";  // or "arena", the hand-made arena
  int jobs = 1;
  std::string out;      // report.json or report.csv; "" = JSON on standard output
  std::string dataDir;  // "" = a fresh temporary folder
  std::string replays;  // "" = none
  bool progress = true;  // a progress bar when standard error is a terminal
  std::string frameTimes;  // child processes: the frame-time histogram goes here
};

// Runs the tool; returns the exit code (0; 1 after one error line for a bad
// asset or a failed run or write).
int RunSimTool(const SimToolOptions& options, const char* self);

}  // namespace game
