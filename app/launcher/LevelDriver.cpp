#include "app/launcher/LevelDriver.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "game/level/LevelController.hpp"

namespace game {

bool LevelDriver::Frame(engine::SceneManager& scenes) {
  const LevelController* level = LevelController::levelSingleton.get();
  if (!level || !level->populated()) return true;
  if (autostart && pressedLoad_ != scenes.loads()) PressPlay(scenes);
  if (!exportPath.empty() && !exported_) {
    exitCode_ = Export() ? 0 : 1;
    exported_ = true;
    return false;
  }
  return true;
}

void LevelDriver::PressPlay(engine::SceneManager& scenes) {
  pressedLoad_ = scenes.loads();
  for (engine::Button* button : scenes.scene().FindObjectsOfType<engine::Button>(true)) {
    if (button->gameObject().name() != "Play") continue;
    if (button->Press()) return;
  }
  engine::Log::Error("hexcape: --autostart found no \"Play\" button to press");
}

bool LevelDriver::Export() {
  return true;
}

}  // namespace game
