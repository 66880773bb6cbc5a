#include "game/player/PlayerController.hpp"

#include "game/level/CharacterRig.hpp"

namespace game {

void PlayerController::PlayerDetected() {
  if (auto* rig = GetComponent<CharacterRig>()) rig->SetPose(Pose::Alert);
  isAlerted = true;
  _baseSpeed *= _alertSpeedMultiplier;
}

}  // namespace game
