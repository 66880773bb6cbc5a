// ExitArrow: carried by the player, it points level along the ground toward
// its target (the exit room's "Exit" point) and hides for good when the
// level ends.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
}

namespace game {

class ExitArrow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _target;

  void SetTarget(engine::GameObject* p_target);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Subscription gameEnd_;
};

}  // namespace game
