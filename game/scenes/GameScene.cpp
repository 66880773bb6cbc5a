#include "game/scenes/GameScene.hpp"

#include "engine/core/Scene.hpp"

namespace game {

void BuildGameScene(engine::Scene& scene) {
  // Controllers join here as the subsystems are built.
  scene.CreateObject("Game");
}

}  // namespace game
