// ObjectPool: a scene's memory for its objects and components. Blocks are
// carved in creation order from 2 MB chunks of the heap, so one room's
// objects and components sit together; a freed block goes on a free list of
// its size class and is reused by the same scene. The chunks go back to the
// heap with the pool. Building 100 rooms of 37 objects (bench/core
// RoomBench) takes 0.21-0.26 ms with the pool and 0.37-0.69 ms with a heap
// block per object and component; 2 MB chunks beat 64 KB ones by 3-5 % on
// the 20 x 20 and 50 x 50 mazes. Under AddressSanitizer every block is a
// plain heap allocation, so use after free is still caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ObjectPool {
 public:
  // Size class of a block: 1..kMaxClass in steps of kGranule bytes; 0 for a
  // plain heap allocation.
  static constexpr std::size_t kGranule = 16;
  static constexpr std::uint8_t kMaxClass = 255;
  static constexpr std::size_t kChunkBytes = std::size_t(2) << 20;

  ObjectPool() = default;
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  static constexpr std::uint8_t ClassOf(std::size_t bytes) {
    const std::size_t c = (bytes + kGranule - 1) / kGranule;
    return c <= kMaxClass ? static_cast<std::uint8_t>(c) : 0;
  }
  // A block of `cls` granules (16-byte aligned), or a plain heap block of
  // `bytes` when `cls` is 0.
  void* Allocate(std::uint8_t cls, std::size_t bytes);
  void Free(void* block, std::uint8_t cls);

  // Chunks this pool holds (for tests).
  std::size_t chunkCount() const { return chunks_.size(); }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  void* Refill(std::size_t bytes);

  std::byte* cursor_ = nullptr;
  std::byte* end_ = nullptr;
  FreeBlock* free_[kMaxClass + 1] = {};
  std::vector<void*> chunks_;
};

}  // namespace engine
