#include "engine/core/ObjectPool.hpp"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define HEXCAPE_POOL_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEXCAPE_POOL_PLAIN 1
#endif
#endif

namespace engine {

namespace {
// Process-wide cache of spare chunks. Plain storage: it must work while
// statics are being destroyed.
struct ChunkCache {
  std::mutex mutex;
  void* chunks[ObjectPool::kCachedChunks];
  std::size_t count = 0;
};
ChunkCache g_cache;

[[maybe_unused]] void* MapChunk() {
  {
    std::lock_guard lock(g_cache.mutex);
    if (g_cache.count > 0) return g_cache.chunks[--g_cache.count];
  }
  // Aligned to its size, so that the kernel can back it with huge pages:
  // fewer page faults and TLB misses when a large level is walked.
  constexpr std::size_t size = ObjectPool::kChunkBytes;
  void* raw = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + size - 1) & ~(std::uintptr_t(size) - 1);
  if (aligned > start) munmap(raw, aligned - start);
  if (const std::uintptr_t tail = start + 2 * size - (aligned + size); tail > 0) {
    munmap(reinterpret_cast<void*>(aligned + size), tail);
  }
  void* p = reinterpret_cast<void*>(aligned);
  madvise(p, size, MADV_HUGEPAGE);
  return p;
}

void UnmapChunk(void* chunk) {
  {
    std::lock_guard lock(g_cache.mutex);
    if (g_cache.count < ObjectPool::kCachedChunks) {
      g_cache.chunks[g_cache.count++] = chunk;
      return;
    }
  }
  munmap(chunk, ObjectPool::kChunkBytes);
}
}  // namespace

ObjectPool::~ObjectPool() {
  for (void* chunk : chunks_) UnmapChunk(chunk);
}

void ObjectPool::KeepFreedHeap() {
  static const bool done = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);  // a level's worth stays mapped
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // vectors of a large board come from the heap
    return true;
  }();
  (void)done;
}

std::size_t ObjectPool::CachedChunkCount() {
  std::lock_guard lock(g_cache.mutex);
  return g_cache.count;
}

#ifdef HEXCAPE_POOL_PLAIN

void* ObjectPool::Allocate(std::uint8_t cls, std::size_t bytes) {
  return ::operator new(cls ? cls * kGranule : bytes, std::align_val_t(kGranule));
}

void ObjectPool::Free(void* block, std::uint8_t /*cls*/) { ::operator delete(block, std::align_val_t(kGranule)); }

void* ObjectPool::Refill(std::size_t /*bytes*/) { return nullptr; }

#else

void* ObjectPool::Allocate(std::uint8_t cls, std::size_t bytes) {
  if (cls == 0) return ::operator new(bytes, std::align_val_t(kGranule));
  if (FreeBlock* b = free_[cls]) {
    free_[cls] = b->next;
    return b;
  }
  const std::size_t size = cls * kGranule;
  if (static_cast<std::size_t>(end_ - cursor_) < size) return Refill(size);
  void* p = cursor_;
  cursor_ += size;
  // Carved memory is cold (last used by an earlier level): ask for the lines
  // the next blocks will be written to.
  __builtin_prefetch(cursor_ + 1024, 1);
  __builtin_prefetch(cursor_ + 1088, 1);
  return p;
}

void* ObjectPool::Refill(std::size_t bytes) {
  // The rest of the current chunk is left unused: blocks are small.
  chunks_.reserve(chunks_.size() + 1);
  void* chunk = MapChunk();
  chunks_.push_back(chunk);
  cursor_ = static_cast<std::byte*>(chunk) + bytes;
  end_ = static_cast<std::byte*>(chunk) + kChunkBytes;
  return chunk;
}

void ObjectPool::Free(void* block, std::uint8_t cls) {
  if (cls == 0) {
    ::operator delete(block, std::align_val_t(kGranule));
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = free_[cls];
  free_[cls] = b;
}

#endif

}  // namespace engine
