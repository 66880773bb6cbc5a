// BossTile: the trigger tile at the boss arena's way in. The first player to
// step on it starts the boss fight (the boss camera, the player's boss
// alert, the boss awake 2 s later) and the tile is gone, so the fight starts
// once.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace game {

class BossController;

class BossTile : public engine::Component {
 public:
  static constexpr float kWakeDelay = 2.0f;  // seconds from the step to the boss awake

  engine::Ref<BossController> _bossController;  // designer

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
