// DragHint: the tutorial's hand, sliding to and fro along its track as if
// dragging the joystick: it moves its own widget `travel` canvas units each
// side of where it was placed, with a short rest at each end. Still with
// reduced motion.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
}

namespace game {

class PeriodicReward;

class DragHint : public engine::Component {
 public:
  engine::Vec2 travel{170, 0};  // canvas units from the middle to an end
  float period = 2.4f;          // seconds of real time for a round trip

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vec2 home_{0, 0};
  double started_ = 0;
};

// RewardBadge: keeps `badge` (the "N" mark) shown exactly while the periodic
// reward on `reward` can be claimed.

class RewardBadge : public engine::Component {
 public:
  engine::Ref<PeriodicReward> reward;
  engine::Ref<engine::GameObject> badge;

 protected:
  void LateUpdate() override;
};

}  // namespace game
