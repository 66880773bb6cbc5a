// BodyPool: PhysicsBody records in blocks that never move, so that their
// addresses stay valid; freed bodies are reused first. Internal to
// engine/physics.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsBody.hpp"

namespace engine::detail {

class BodyPool {
 public:
  // A body in its default state.
  PhysicsBody* Allocate();
  // Resets `b` and keeps it for the next Allocate.
  void Free(PhysicsBody* b);

 private:
  std::vector<std::unique_ptr<PhysicsBody[]>> blocks_;
  std::size_t blockSize_ = 0;
  std::size_t used_ = 0;
  PhysicsBody* free_ = nullptr;
};

}  // namespace engine::detail
