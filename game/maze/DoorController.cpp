#include "game/maze/DoorController.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collider.hpp"

namespace game {

namespace {
bool IsCharacter(const engine::Collider& c) {
  return c.gameObject().CompareTag("Player") || c.gameObject().CompareTag("NPC");
}
}  // namespace

void DoorController::Touch(engine::Collider& other) {
  if (!IsCharacter(other) || isOpen) return;
  isOpen = true;
  if (engine::Animator* anim = _anim.get()) {
    anim->SetEnabled(true);  // closed doors sleep
    anim->SetBool("isOpen", true);
    anim->SetTrigger(_doorSide);
    if (auto* pose = anim->GetComponent<DoorPose>()) pose->SetEnabled(true);
  }
}

void DoorController::OnTriggerExit(engine::Collider& other) {
  if (!IsCharacter(other) || !isOpen) return;
  isOpen = false;
  if (engine::Animator* anim = _anim.get()) anim->SetBool("isOpen", false);
}

void DoorPose::Update() {
  engine::Animator* anim = animator.get();
  if (!anim) return;
  const std::string_view state = anim->currentStateName();
  const bool opening = state == "Opening" || state == "Open";
  const float target = opening ? openAngle : 0.0f;
  // The leaves move at the pace of the animator's Opening and Closing clips.
  const engine::AnimatorStateDef* def = anim->currentState();
  const float length = def && (state == "Opening" || state == "Closing") ? def->length : 0.3f;
  angle_ = engine::MoveTowards(angle_, target, openAngle / length * engine::Time::deltaTime());
  if (leftLeaf) leftLeaf->transform().SetLocalRotation(engine::AngleAxis(angle_, engine::vec3::up));
  if (rightLeaf)
    rightLeaf->transform().SetLocalRotation(engine::AngleAxis(-angle_, engine::vec3::up));
  if (state == "Closed" && angle_ == 0.0f && !anim->GetBool("isOpen")) {
    anim->SetEnabled(false);
    SetEnabled(false);
  }
}

}  // namespace game
