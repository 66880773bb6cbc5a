// HostageMovementController: a hostage stands chained until it takes the
// player as its target; that frees it (the shackle breaks, it celebrates,
// the level counts the rescue) and it moves by its behaviour from then on.
// The alarm only changes its speed and animation.
#pragma once

#include "engine/core/Ref.hpp"
#include "game/npc/AIMovementController.hpp"

namespace game {

// The physics layer of guards and hostages.
inline constexpr int kNpcLayer = 13;

class HostageMovementController : public AIMovementController {
 public:
  // The shackle's burst is destroyed this long after the rescue.
  static constexpr float kBurstLife = 2.0f;

  engine::Ref<engine::GameObject> _ballAndChain;  // designer

  // Set once the alarm reached this hostage.
  bool isAlerted = false;
  bool isFree() const { return _isFree; }

  void SetMovementTarget(engine::GameObject* _targetCandidate) override;
  // The alarm's reaction (freed or not).
  void PlayerDetected();
  // Frees the hostage and counts the rescue with the level; once.
  void FreeHostage();

 private:
  bool _isFree = false;
};

}  // namespace game
