/*
 * Turns the player's contact with a trigger into the start of the boss fight, then destroys the
 * tile.
 */
#include "game/npc/BossTile.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "game/level/LevelController.hpp"
#include "game/npc/BossController.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

void BossTile::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& player = other.gameObject();
  // Having a PlayerCombat is what marks the player here. The destroying check keeps another
  // contact from starting the fight again once the tile is on its way out.
  if (gameObject().destroying() || !player.GetComponent<PlayerCombat>()) return;
  if (LevelController* level = LevelController::levelSingleton.get()) level->BeginBossFight();
  if (auto* move = player.GetComponent<PlayerController>()) move->BossDetected();
  // The boss keeps the call: this tile is gone before it comes.
  if (BossController* boss = _bossController.get())
    boss->Invoke(kWakeDelay, [boss] { boss->Activate(); });
  scene().Destroy(gameObject());
}

}  // namespace game
