#include "game/npc/HostageMovementController.hpp"

#include "game/level/CharacterRig.hpp"
#include "game/level/LevelController.hpp"

namespace game {

void HostageMovementController::PlayerDetected() {
  if (auto* rig = GetComponent<CharacterRig>(); rig && !_isFree) rig->SetPose(Pose::Alert);
  isAlerted = true;
}

void HostageMovementController::FreeHostage() {
  if (_isFree) return;
  _isFree = true;
  if (auto* rig = GetComponent<CharacterRig>()) rig->SetPose(Pose::Freed);
  if (LevelController* level = LevelController::levelSingleton.get()) level->NPCRescued(*this);
}

}  // namespace game
