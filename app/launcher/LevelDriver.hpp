// LevelDriver: what the command line asks of a running game scene.
// --autostart presses the main menu's "Play" button once each level is
// populated (every load of the scene); --open-store opens the store screen
// once each load has started up; --export-level writes the first
// populated level as JSON, crash-safely, and ends the run.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class SceneManager;
}

namespace game {

class LevelDriver {
 public:
  bool autostart = false;
  bool openStore = false;
  std::string exportPath;  // "" = no export
  std::uint64_t seed = 0;  // the run's, written in the export

  // Between frames. False once the run must end, with `exitCode()`.
  bool Frame(engine::SceneManager& scenes);
  int exitCode() const { return exitCode_; }
  // Something is still to come (an export waits for its level).
  bool waiting() const { return !exportPath.empty() && !exported_; }

 private:
  void PressPlay(engine::SceneManager& scenes);
  bool Export();

  int pressedLoad_ = 0;  // the scene load whose Play was pressed
  int storeLoad_ = 0;    // the scene load whose store was opened
  bool exported_ = false;
  int exitCode_ = 0;
};

}  // namespace game
