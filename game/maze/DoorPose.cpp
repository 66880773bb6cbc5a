/*
 * Each frame, turns both leaves in opposite directions towards the angle the animator's state asks
 * for, then disables the animator and itself once the door is at rest.
 */
#include "game/maze/DoorPose.hpp"

#include <string_view>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace game {

void DoorPose::Update() {
  engine::Animator* anim = animator.get();
  if (!anim) return;
  const std::string_view state = anim->currentStateName();
  const bool opening = state == "Opening" || state == "Open";
  const float target = opening ? openAngle : 0.0f;
  // The leaves move at the pace of the animator's Opening and Closing clips.
  const engine::AnimatorStateDef* def = anim->currentState();
  const float length = def && (state == "Opening" || state == "Closing") ? def->length : 0.3f;
  // A full swing takes one clip length: 100 degrees over a 0.5 s clip is 200 degrees per second,
  // so a 0.02 s frame moves 4 degrees.
  angle_ = engine::MoveTowards(angle_, target, openAngle / length * engine::Time::deltaTime());
  if (leftLeaf) leftLeaf->transform().SetLocalRotation(engine::AngleAxis(angle_, engine::vec3::up));
  if (rightLeaf)
    rightLeaf->transform().SetLocalRotation(engine::AngleAxis(-angle_, engine::vec3::up));
  // The isOpen test keeps a door awake that was just told to open while its animator still reports
  // Closed.
  if (state == "Closed" && angle_ == 0.0f && !anim->GetBool("isOpen")) {
    anim->SetEnabled(false);
    SetEnabled(false);
  }
}

}  // namespace game
