// ObjectPool: a scene's memory for its objects and components. Blocks are
// bump-allocated in creation order from large chunks, so one room's objects
// and components sit together; a freed block goes on a free list of its size
// class and is reused by the same scene. When the pool goes away its chunks
// go to a bounded process-wide cache, so the next level reuses pages that
// are already mapped. Under AddressSanitizer every block is a plain heap
// allocation, so use after free is still caught.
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
  // Chunks kept for reuse across pools (256 MB).
  static constexpr std::size_t kCachedChunks = 128;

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

  // Asks the C heap to keep freed memory (no trimming, large blocks from the
  // heap rather than separate mappings) so that the next level reuses pages
  // the last one faulted in. Once per process; the scene manager calls it.
  static void KeepFreedHeap();

  // Chunks this pool holds (for tests), and chunks waiting in the cache.
  std::size_t chunkCount() const { return chunks_.size(); }
  static std::size_t CachedChunkCount();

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
