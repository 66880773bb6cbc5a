/*
 * Carries out the command line's requests on a game scene, between frames. Frame takes up to three
 * steps in order: open the store, press Play, export; the last two wait until the level is
 * populated. The store and Play steps each remember the value of scenes.loads() they acted on, so
 * they act again after every new load, whereas the export happens once and ends the run with its
 * exit code.
 */
#include "app/launcher/LevelDriver.hpp"

#include <span>

#include "app/launcher/LevelExport.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/ui/Button.hpp"
#include "game/level/LevelController.hpp"
#include "game/level/LevelRules.hpp"
#include "game/maze/Grid.hpp"
#include "game/session/GameManager.hpp"
#include "game/ui/UiEvents.hpp"

namespace game {

bool LevelDriver::Frame(engine::SceneManager& scenes) {
  // After the load's first frame, when the store has shown the record.
  const GameManager* session = GameManager::Singleton.get();
  // Stands ahead of the populated test below, so the store can open while the level is still being
  // filled.
  if (openStore && storeLoad_ != scenes.loads() && session && session->levelSettings()) {
    storeLoad_ = scenes.loads();
    UiEvents::OpenStore.Invoke();
  }
  const LevelRules* level = LevelRules::current.get();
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
  // Noted before the search, so a load without a usable button logs one error instead of one per
  // frame.
  pressedLoad_ = scenes.loads();
  for (engine::Button* button : scenes.scene().FindObjectsOfType<engine::Button>(true)) {
    if (button->gameObject().name() != "Play") continue;
    // A press that returns false passes the turn to the next button named "Play".
    if (button->Press()) return;
  }
  engine::Log::Error("hexcape: --autostart found no \"Play\" button to press");
}

bool LevelDriver::Export() {
  const LevelController* level = LevelController::levelSingleton.get();
  const GameManager* session = GameManager::Singleton.get();
  const Grid* grid = level ? level->_grid.get() : nullptr;
  if (!grid || !session || !session->levelSettings()) {
    engine::Log::Error("hexcape: --export-level: the scene holds no level to export");
    return false;
  }
  const std::string json =
      LevelToJson(*grid, *level, session->data.levelDisplay, session->levelSettings()->name, seed);
  std::string why;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(json.data());
  if (!engine::WriteFileAtomic(exportPath, std::span(bytes, json.size()), why)) {
    engine::Log::Error("hexcape: cannot write the level to {}: {}", exportPath, why);
    return false;
  }
  engine::Log::Info("Exported level {} to {}", session->data.levelDisplay, exportPath);
  return true;
}

}  // namespace game
