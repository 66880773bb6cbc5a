// PlayerController: the player character's movement controller.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

// The player's normal physics layer.
inline constexpr int kPlayerLayer = 11;

class PlayerController : public engine::Component {
 public:
  float _baseSpeed = 1;             // designer
  float _alertSpeedMultiplier = 1;  // designer
  bool isAlerted = false;

  // The alarm's reaction: alerted, faster for the rest of the level.
  void PlayerDetected();
};

}  // namespace game
