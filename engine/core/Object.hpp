// Base of everything a Ref<T> can point at (objects and components). Each
// Object owns a small counted block that outlives it while Refs remain, so a
// Ref can tell that its target is gone.
#pragma once

#include <cstdint>

namespace engine {

namespace detail {
struct RefBlock {
  bool alive = true;
  std::uint32_t count = 1;  // the object's own reference plus every Ref
};
inline void Retain(RefBlock* b) {
  if (b) ++b->count;
}
inline void Release(RefBlock* b) {
  if (b && --b->count == 0) delete b;
}
}  // namespace detail

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Instance id, unique for the run; never reused.
  std::uint64_t instanceId() const { return id_; }

 protected:
  Object();
  virtual ~Object();

 private:
  template <class T>
  friend class Ref;
  detail::RefBlock* block_;
  std::uint64_t id_;
};

}  // namespace engine
