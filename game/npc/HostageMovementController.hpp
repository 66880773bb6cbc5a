// HostageMovementController: a chained hostage's movement; freed once.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

// The physics layer of guards and hostages.
inline constexpr int kNpcLayer = 13;

class HostageMovementController : public engine::Component {
 public:
  bool isAlerted = false;
  bool isFree() const { return _isFree; }

  // The alarm's reaction (freed or not).
  void PlayerDetected();
  // Frees the hostage and counts the rescue with the level; once.
  void FreeHostage();

 private:
  bool _isFree = false;
};

}  // namespace game
