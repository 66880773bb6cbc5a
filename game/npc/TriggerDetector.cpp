/*
 * Provokes the strike only at the moment of entry, so a player already inside when the boss
 * becomes ready has no effect here until it enters again.
 */
#include "game/npc/TriggerDetector.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "game/npc/BossController.hpp"
#include "game/player/PlayerCombat.hpp"

namespace game {

void TriggerDetector::OnTriggerEnter(engine::Collider& other) {
  const PlayerCombat* player = other.gameObject().GetComponent<PlayerCombat>();
  if (!player || player->isDead) return;
  BossController* boss = _bossController.get();
  if (boss && boss->isActivated && !boss->isAttacking) boss->Engage(melee);
}

}  // namespace game
