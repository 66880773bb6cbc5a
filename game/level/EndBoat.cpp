/*
 * Sends one object per call to the next place on the boat with a single hop; a place is used up by
 * the call that takes it.
 */
#include "game/level/EndBoat.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/Tweens.hpp"

namespace game {

namespace {

constexpr float kHopHeight = 2.0f;    // units
constexpr float kHopDuration = 0.5f;  // seconds

}  // namespace

void EndBoat::AssignToSpot(engine::GameObject& _object) {
  // Places whose node is gone are skipped.
  while (!_emptySpots.empty() && !_emptySpots.front()) _emptySpots.erase(_emptySpots.begin());
  if (_emptySpots.empty()) return;
  engine::Tweens::DoLocalJump(_object.transform(), _emptySpots.front()->transform().position(),
                              kHopHeight, 1, kHopDuration)
      .SetEase(engine::Ease::OutSine);
  // Dropped as the hop starts, so a call during the flight gets the next place.
  _emptySpots.erase(_emptySpots.begin());
}

}  // namespace game
