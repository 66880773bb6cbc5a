// DoorController: opens a door while a character ("Player" or "NPC") is in
// its trigger volume, through the door's animator: the bool "isOpen" and
// the trigger named `_doorSide`.
#pragma once

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Animator;
}

namespace game {

class DoorController : public engine::Component {
 public:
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

// DoorPose: swings the two door leaves after the door animator's state
// (Closed, Opening, Open, Closing). It and the animator run only while a
// door moves: the door controller wakes them, and they sleep again once the
// door is closed.
class DoorPose : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> leftLeaf;
  engine::Ref<engine::GameObject> rightLeaf;
  float openAngle = 100;  // degrees each leaf swings open

  float angle() const { return angle_; }

 protected:
  void Update() override;

 private:
  float angle_ = 0;
};

}  // namespace game
