/*
 * Hands out freed records first, then the next slot of the newest block; a full block is followed
 * by one twice its size, from 64 up to 4096.
 */
#include "engine/physics/BodyPool.hpp"

#include <algorithm>

namespace engine::detail {

PhysicsBody* BodyPool::Allocate() {
  if (free_) {
    PhysicsBody* b = free_;
    free_ = b->nextFree;
    b->nextFree = nullptr;
    return b;
  }
  if (blocks_.empty() || used_ == blockSize_) {
    blockSize_ = blocks_.empty() ? 64 : std::min<std::size_t>(blockSize_ * 2, 4096);
    blocks_.push_back(std::make_unique<PhysicsBody[]>(blockSize_));
    used_ = 0;
  }
  return &blocks_.back()[used_++];
}

void BodyPool::Free(PhysicsBody* b) {
  *b = PhysicsBody();
  b->nextFree = free_;
  free_ = b;
}

}  // namespace engine::detail
