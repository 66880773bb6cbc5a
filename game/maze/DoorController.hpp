// DoorController: opens a door while a character ("Player" or "NPC") is in
// its trigger volume, through the door's animator: the bool "isOpen" and
// the trigger named `_doorSide`. It wakes the animator and the door's
// DoorPose, which sleep while the door is closed.
#pragma once

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Animator;
}

namespace game {

class DoorController : public engine::Component {
 public:
  // A door swings open or shut, at the door.
  static inline engine::Event<engine::Vec3> DoorOpened, DoorClosed;

  std::string _doorSide;                // designer: the animation trigger that opens the door
  engine::Ref<engine::Animator> _anim;  // designer
  bool isOpen = false;

 protected:
  void OnTriggerEnter(engine::Collider& other) override { Touch(other); }
  void OnTriggerStay(engine::Collider& other) override { Touch(other); }
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void Touch(engine::Collider& other);
};

}  // namespace game
