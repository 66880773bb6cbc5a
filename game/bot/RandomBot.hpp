// RandomBot: the baseline. It pushes the stick in a random direction for a
// random while (0.3 to 1.5 s), now and then lets go, and presses the menu's
// controls like any bot. Its draws come from its own generator, so the
// game's shared one runs as in any other play of the seed.
#pragma once

#include <cstdint>
#include <random>

#include "game/bot/Bot.hpp"

namespace game {

class RandomBot final : public Bot {
 public:
  RandomBot(engine::SceneManager& scenes, std::uint64_t seed) : Bot(scenes), random_(seed) {}

 protected:
  engine::Vec2 Steer(const LevelSight& sight, float dt) override;

 private:
  std::mt19937_64 random_;
  engine::Vec2 stick_{0, 0};
  float left_ = 0;  // seconds until the next change
};

}  // namespace game
