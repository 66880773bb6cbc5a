// Ref<T>: a weak reference to an object, a component, or an interface that
// one of them implements. It reads as none once the target is destroyed.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/Object.hpp"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U>
    requires std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>
  Ref(U* target) : ptr_(target), block_(target ? static_cast<Object*>(target)->block_ : nullptr) {
    detail::Retain(block_);
  }
  template <class U>
    requires std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>
  Ref(U& target) : Ref(&target) {}
  // A Ref to an interface `target` that the object `owner` implements.
  Ref(T* target, Object* owner) : ptr_(target), block_(owner ? owner->block_ : nullptr) {
    detail::Retain(block_);
  }

  Ref(const Ref& o) : ptr_(o.ptr_), block_(o.block_) { detail::Retain(block_); }
  Ref(Ref&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)), block_(std::exchange(o.block_, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : ptr_(o.ptr_), block_(o.block_) {
    detail::Retain(block_);
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(ptr_, o.ptr_);
    std::swap(block_, o.block_);
    return *this;
  }
  ~Ref() { detail::Release(block_); }

  // The target, or nullptr once it is destroyed.
  T* get() const { return block_ && block_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

  // Same target (both none counts as equal).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  detail::RefBlock* block_ = nullptr;
};

}  // namespace engine
