// DoorPose: swings the two door leaves after the door animator's state
// (Closed, Opening, Open, Closing). It and the animator run only while a
// door moves: the door controller wakes them, and they sleep again once the
// door is closed.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Animator;
}

namespace game {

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
