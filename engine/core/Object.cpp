#include "engine/core/Object.hpp"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace engine {

namespace detail {
RefSlot* g_refSlotChunks[kRefSlotChunks];
}

namespace {
using detail::g_refSlotChunks;
using detail::kRefSlotChunkBits;
using detail::kRefSlotChunkMask;
using detail::RefSlot;

constexpr std::uint32_t kNoSlot = 0;  // slot 0 is never handed out: it ends the free list
constexpr std::uint32_t kLastGeneration = std::numeric_limits<std::uint32_t>::max();

std::uint64_t g_nextId = 1;
std::uint32_t g_freeSlot = kNoSlot;
std::uint32_t g_nextFreshSlot = 1;

RefSlot& Slot(std::uint32_t slot) { return g_refSlotChunks[slot >> kRefSlotChunkBits][slot & kRefSlotChunkMask]; }

std::uint32_t AcquireSlot() {
  if (g_freeSlot != kNoSlot) {
    const std::uint32_t slot = g_freeSlot;
    g_freeSlot = Slot(slot).nextFree;
    return slot;
  }
  const std::uint32_t slot = g_nextFreshSlot;
  if (slot == 0) {
    // Every one of 2^32 slots is live or worn out.
    std::fputs("Object slot table exhausted\n", stderr);
    std::abort();
  }
  RefSlot*& chunk = g_refSlotChunks[slot >> kRefSlotChunkBits];
  if (!chunk) {
    chunk = static_cast<RefSlot*>(std::calloc(kRefSlotChunkMask + 1, sizeof(RefSlot)));
    if (!chunk) {
      std::fputs("Out of memory for object slots\n", stderr);
      std::abort();
    }
  }
  ++g_nextFreshSlot;  // wraps to 0 after the last slot
  return slot;
}

void ReleaseSlot(std::uint32_t slot) {
  RefSlot& s = Slot(slot);
  // A slot whose generation would wrap is retired, so a stale Ref never
  // matches a later object.
  if (++s.generation == kLastGeneration) return;
  s.nextFree = g_freeSlot;
  g_freeSlot = slot;
}
}  // namespace

void Object::SortFreeSlots() {
  if (g_freeSlot == kNoSlot) return;
  std::vector<std::uint64_t> free((std::uint64_t(g_nextFreshSlot == 0 ? 0x100000000ull : g_nextFreshSlot) + 63) / 64);
  for (std::uint32_t s = g_freeSlot; s != kNoSlot; s = Slot(s).nextFree) free[s >> 6] |= 1ull << (s & 63);
  std::uint32_t* link = &g_freeSlot;
  for (std::size_t w = 0; w < free.size(); ++w) {
    for (std::uint64_t bits = free[w]; bits; bits &= bits - 1) {
      const auto s = static_cast<std::uint32_t>(w * 64 + std::uint64_t(__builtin_ctzll(bits)));
      *link = s;
      link = &Slot(s).nextFree;
    }
  }
  *link = kNoSlot;
}

Object::Object() : slot_(AcquireSlot()), generation_(Slot(slot_).generation), id_(g_nextId++) {}

Object::~Object() { ReleaseSlot(slot_); }

}  // namespace engine
