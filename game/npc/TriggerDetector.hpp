// TriggerDetector: one trigger volume around the boss. A living player
// entering it while the boss is awake and spinning provokes a strike at
// once: a smash for a `melee` volume, an attack strike otherwise.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace game {

class BossController;

class TriggerDetector : public engine::Component {
 public:
  engine::Ref<BossController> _bossController;  // designer
  bool melee = false;                           // designer: true provokes a smash

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
