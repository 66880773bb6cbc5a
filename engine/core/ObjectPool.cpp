/*
 * In the pooled build, serves blocks by size class: a freed block of the same class first, then
 * the space at the cursor of the current chunk, then a new chunk. Class 0 goes straight to the
 * heap, so Free needs the class the block was allocated with.
 */
#include "engine/core/ObjectPool.hpp"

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
constexpr std::align_val_t kAlign{ObjectPool::kGranule};
}

ObjectPool::~ObjectPool() {
  for (void* chunk : chunks_) ::operator delete(chunk, kAlign);
}

#ifdef HEXCAPE_POOL_PLAIN

void* ObjectPool::Allocate(std::uint8_t cls, std::size_t bytes) {
  return ::operator new(cls ? cls* kGranule : bytes, kAlign);
}

void ObjectPool::Free(void* block, std::uint8_t /*cls*/) {
  ::operator delete(block, kAlign);
}

void* ObjectPool::Refill(std::size_t /*bytes*/) {
  return nullptr;
}

#else

void* ObjectPool::Allocate(std::uint8_t cls, std::size_t bytes) {
  if (cls == 0) return ::operator new(bytes, kAlign);
  if (FreeBlock* b = free_[cls]) {
    free_[cls] = b->next;
    return b;
  }
  const std::size_t size = cls * kGranule;
  // Both pointers are null before the first chunk, so the first pooled request refills.
  if (static_cast<std::size_t>(end_ - cursor_) < size) return Refill(size);
  void* p = cursor_;
  cursor_ += size;
  return p;
}

void* ObjectPool::Refill(std::size_t bytes) {
  // The rest of the current chunk is left unused: blocks are small.
  chunks_.reserve(chunks_.size() + 1);
  void* chunk = ::operator new(kChunkBytes, kAlign);
  // Cannot throw, as the room was reserved before the allocation; a failure here would leak the
  // chunk.
  chunks_.push_back(chunk);
  cursor_ = static_cast<std::byte*>(chunk) + bytes;
  end_ = static_cast<std::byte*>(chunk) + kChunkBytes;
  return chunk;
}

void ObjectPool::Free(void* block, std::uint8_t cls) {
  if (cls == 0) {
    ::operator delete(block, kAlign);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  // The link is stored in the freed block itself.
  b->next = free_[cls];
  free_[cls] = b;
}

#endif

}  // namespace engine
