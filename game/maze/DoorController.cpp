/*
 * Turns characters entering, staying in and leaving a trigger into one opening or closing per
 * change, with isOpen as the latch between them.
 */
#include "game/maze/DoorController.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "game/maze/DoorPose.hpp"

namespace game {

namespace {
bool IsCharacter(const engine::Collider& c) {
  return c.gameObject().CompareTag("Player") || c.gameObject().CompareTag("NPC");
}
}  // namespace

// Stay comes here as well as enter: when one of two characters leaves, the exit closes the door,
// and the other's next stay opens it again.
void DoorController::Touch(engine::Collider& other) {
  if (!IsCharacter(other) || isOpen) return;
  isOpen = true;
  if (engine::Animator* anim = _anim.get()) {
    anim->SetEnabled(true);  // closed doors sleep
    anim->SetBool("isOpen", true);
    anim->SetTrigger(_doorSide);
    if (auto* pose = anim->GetComponent<DoorPose>()) pose->SetEnabled(true);
  }
  DoorOpened.Invoke(transform().position());
}

void DoorController::OnTriggerExit(engine::Collider& other) {
  if (!IsCharacter(other) || !isOpen) return;
  isOpen = false;
  // The animator stays enabled so that the closing can play; DoorPose disables it afterwards.
  if (engine::Animator* anim = _anim.get()) anim->SetBool("isOpen", false);
  DoorClosed.Invoke(transform().position());
}

}  // namespace game
