// Start-up of the game executable: options from the command line, then the
// headless loop, the window, or a screenshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct LaunchOptions {
  bool headless = false;
  int frames = 600;                   // frames to run headless
  int windowFrames = 0;               // in a window: stop after these frames (0: when closed)
  std::optional<std::uint64_t> seed;  // none: seeded from the system
  std::string dataDir;                // "" = the default data folder
  std::string assets;                 // "" = HEXCAPE_ASSETS, else beside the executable
  std::string scene = "game";         // "game" or "maze" (the maze viewer)
  std::string screen;                 // the maze viewer's screens: "" (its HUD), menu, play, ...
  int width = 1280;                   // window size; screenshot size in pixels
  int height = 720;
  bool fullscreen = false;
  std::string screenshot;   // render to this PNG file and exit
  float after = 1.0f;       // seconds of game time before the screenshot
  bool autostart = false;   // press "Play" once each level is populated
  bool openStore = false;   // open the store screen once each level loads
  std::string exportLevel;  // write the populated level's JSON here and exit
  std::string record;       // write the session's replay here when it ends
  std::string replay;       // play this replay back (headless or in the window)
};

// Runs the game; returns the process exit code: 1 after one error line for
// a missing asset folder, bad designer data or a failed start.
int Launch(const LaunchOptions& options);

}  // namespace game
