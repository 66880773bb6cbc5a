// BossTelegraph: the warning marks on the ground before a boss strike. While
// the boss winds up a strike (its animator in the "Attack" or "Smash" state,
// the strike's volume not yet live) the matching zone shows where the blow
// will land, growing and brightening towards the moment it does; it goes
// once the volume is live. It only reads the boss's animator and volumes.
#pragma once

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class BossTelegraph : public engine::Component {
 public:
  struct Zone {
    std::string state;                       // the strike's animator state
    engine::Ref<engine::GameObject> mark;    // shown during the wind-up
    engine::Ref<engine::GameObject> volume;  // the strike's "Damage" volume
    float windUp = 0.5f;                     // normalised time at which the blow lands
    bool struck = false;                     // the volume went live in this pass
  };

  engine::Ref<engine::Animator> _animator;
  Zone attack, smash;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Show(Zone& zone, bool inState, float time);
};

}  // namespace game
