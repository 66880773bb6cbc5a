// Base of everything a Ref<T> can point at (objects and components). Each
// Object holds a slot of a process-wide generation table; destroying it bumps
// the slot's generation, so a Ref (target, slot, generation) can tell that
// its target is gone without touching the target's memory. The table is
// never freed: Refs held in static variables stay safe after their scene.
#pragma once

#include <cstdint>

namespace engine {

namespace detail {
struct RefSlot {
  std::uint32_t generation;
  std::uint32_t nextFree;  // free-list link while the slot is unused
};
constexpr unsigned kRefSlotChunkBits = 16;
constexpr std::uint32_t kRefSlotChunkMask = (1u << kRefSlotChunkBits) - 1;
constexpr unsigned kRefSlotChunks = 1u << (32 - kRefSlotChunkBits);
// Chunks of the table, allocated as slots are first needed.
extern RefSlot* g_refSlotChunks[kRefSlotChunks];

inline bool RefSlotAlive(std::uint32_t slot, std::uint32_t generation) {
  return g_refSlotChunks[slot >> kRefSlotChunkBits][slot & kRefSlotChunkMask].generation == generation;
}
}  // namespace detail

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Instance id, unique for the run; never reused.
  std::uint64_t instanceId() const { return id_; }

  // Reorders the unused slots so that the next objects take them in
  // ascending order (called between scenes: objects built together then
  // check neighbouring slots).
  static void SortFreeSlots();

 protected:
  Object();
  virtual ~Object();

 private:
  template <class T>
  friend class Ref;
  std::uint32_t slot_;
  std::uint32_t generation_;
  std::uint64_t id_;
};

}  // namespace engine
