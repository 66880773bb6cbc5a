// Ref<T>: a weak reference to an object, a component, or an interface that
// one of them implements. It reads as none once the target is destroyed.
// Copying is free: a Ref is the target's address plus the slot and
// generation its Object held (see Object.hpp). Dereferencing a Ref whose
// target is gone is a programmer's error: a debug assertion.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.hpp"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U>
    requires std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>
  Ref(U* target) : Ref(target, static_cast<Object*>(target)) {}
  template <class U>
    requires std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>
  Ref(U& target) : Ref(&target) {}
  // A Ref to an interface `target` that the object `owner` implements.
  Ref(T* target, Object* owner) {
    if (target && owner) {
      ptr_ = target;
      slot_ = owner->slot_;
      generation_ = owner->generation_;
    }
  }

  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : ptr_(o.ptr_), slot_(o.slot_), generation_(o.generation_) {}

  // The target, or nullptr once it is destroyed.
  T* get() const { return ptr_ && detail::RefSlotAlive(slot_, generation_) ? ptr_ : nullptr; }
  T* operator->() const { return Live(); }
  T& operator*() const { return *Live(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

  // Same target (both none counts as equal).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  template <class U>
  friend class Ref;
  T* Live() const {
    T* target = get();
    assert(target && "dereferenced a Ref whose target is gone");
    return target;
  }

  T* ptr_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
