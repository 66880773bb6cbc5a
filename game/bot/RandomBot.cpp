/*
 * Steer holds the stick until left_ runs out, then draws how long the next choice lasts and
 * whether it is rest or a full push.
 */
#include "game/bot/RandomBot.hpp"

#include <cmath>

namespace game {

engine::Vec2 RandomBot::Steer(const LevelSight& /*sight*/, float dt) {
  left_ -= dt;
  if (left_ <= 0) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    left_ = 0.3f + 1.2f * unit(random_);
    if (unit(random_) < 0.15f) {
      stick_ = {0, 0};
    } else {
      const float a = 2.0f * engine::kPi * unit(random_);
      stick_ = {std::cos(a), std::sin(a)};
    }
  }
  return stick_;
}

}  // namespace game
