// MaterialList: a renderer's materials, one per slot. Up to three slots live
// inside the list itself (most models have one to three), so renderers
// allocate nothing for them; longer lists go to the heap. Reads like a
// const std::vector<MaterialRef> and converts to and from one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/render/Material.hpp"

namespace engine {

// Storage is a union of three inline references and one heap pointer, and size_ alone tells which
// is alive: up to 3 means inline, more means heap. While inline, all three slots are constructed
// objects and those past size_ are null. Every change of storage must therefore end one member's
// lifetime, start the other's and set size_ to match.
class MaterialList {
 public:
  using value_type = MaterialRef;
  using const_iterator = const MaterialRef*;
  using iterator = const_iterator;
  using size_type = std::size_t;
  static constexpr std::size_t kInline = 3;

  MaterialList() { std::uninitialized_value_construct_n(inline_, kInline); }
  MaterialList(std::initializer_list<MaterialRef> list) { Construct(list.begin(), list.size()); }
  MaterialList(const std::vector<MaterialRef>& list) : MaterialList() {
    Assign(list.data(), list.size());
  }
  MaterialList(std::vector<MaterialRef>&& list) : MaterialList() { Take(list.data(), list.size()); }
  MaterialList(const MaterialList& other) { Construct(other.data(), other.size()); }
  // Nothing is allocated and no reference count changes: a heap array changes owner, and inline
  // references are moved one by one. The source is left as a valid empty list.
  MaterialList(MaterialList&& other) noexcept {
    if (other.onHeap()) {
      heap_ = other.heap_;
      size_ = other.size_;
      // With size_ at 0 the source counts as inline, so its slots must exist again before its
      // destructor or a later push_back touches them.
      std::uninitialized_value_construct_n(other.inline_, kInline);
    } else {
      for (std::size_t i = 0; i < kInline; ++i) ::new (&inline_[i]) MaterialRef(std::move(other.inline_[i]));
      size_ = other.size_;
    }
    other.size_ = 0;
  }
  MaterialList& operator=(const MaterialList& other) {
    if (this != &other) Assign(other.data(), other.size());
    return *this;
  }
  MaterialList& operator=(MaterialList&& other) noexcept {
    if (this != &other) Steal(other);
    return *this;
  }
  ~MaterialList() { Release(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The pointer, and any iterator, is good only until the list next changes its storage or is
  // moved from.
  const MaterialRef* data() const { return onHeap() ? heap_ : inline_; }
  const MaterialRef& operator[](std::size_t i) const { return data()[i]; }
  const MaterialRef& front() const { return data()[0]; }
  const MaterialRef& back() const { return data()[size_ - 1]; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }

  // Slot `i`, which must exist.
  void Set(std::size_t i, MaterialRef material) { mutableData()[i] = std::move(material); }
  void push_back(MaterialRef material);

  operator std::vector<MaterialRef>() const { return {begin(), end()}; }

  friend bool operator==(const MaterialList& a, const MaterialList& b) {
    return Equal(a.data(), a.size(), b.data(), b.size());
  }
  friend bool operator==(const MaterialList& a, const std::vector<MaterialRef>& b) {
    return Equal(a.data(), a.size(), b.data(), b.size());
  }

 private:
  bool onHeap() const { return size_ > kInline; }
  MaterialRef* mutableData() { return onHeap() ? heap_ : inline_; }
  // Compares which materials are referenced, not what they contain: two separate materials with
  // equal fields differ.
  static bool Equal(const MaterialRef* a, std::size_t na, const MaterialRef* b, std::size_t nb) {
    if (na != nb) return false;
    for (std::size_t i = 0; i < na; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  // Ends the lifetime of the current storage, inline or heap.
  void Release() {
    if (onHeap()) {
      delete[] heap_;
    } else {
      std::destroy_n(inline_, kInline);
    }
  }
  // Makes the storage inline (empty slots past `n` stay or become null).
  void MakeInline() {
    // Inline storage is left as it is, old references and size included; the callers overwrite all
    // three slots and then set the size.
    if (!onHeap()) return;
    delete[] heap_;
    std::uninitialized_value_construct_n(inline_, kInline);
    size_ = 0;
  }
  void AdoptHeap(MaterialRef* heap, std::size_t n) {
    // Release reads size_ to choose what to free, so it must run before the new pointer and size
    // are stored.
    Release();
    heap_ = heap;
    size_ = static_cast<std::uint32_t>(n);
  }
  // Constructs the storage (uninitialised before) from copies of `items`.
  void Construct(const MaterialRef* items, std::size_t n) {
    if (n <= kInline) {
      // Constructs all three slots even for a shorter list, because Release destroys three
      // whatever the size.
      for (std::size_t i = 0; i < kInline; ++i) ::new (&inline_[i]) MaterialRef(i < n ? items[i] : nullptr);
    } else {
      heap_ = new MaterialRef[n];
      for (std::size_t i = 0; i < n; ++i) heap_[i] = items[i];
    }
    size_ = static_cast<std::uint32_t>(n);
  }
  template <class Put>
  void Fill(std::size_t n, Put put);
  void Assign(const MaterialRef* items, std::size_t n) {
    Fill(n, [items](MaterialRef& slot, std::size_t i) { slot = items[i]; });
  }
  void Take(MaterialRef* items, std::size_t n) {
    Fill(n, [items](MaterialRef& slot, std::size_t i) { slot = std::move(items[i]); });
  }
  void Steal(MaterialList& other);

  // Up to kInline slots live here; more go to a heap array of exactly size_.
  union {
    MaterialRef inline_[kInline];
    MaterialRef* heap_;
  };
  // Also the tag of the union above, so it must never disagree with the member that is alive.
  std::uint32_t size_ = 0;
};

// Shared by copying and moving assignment; `put` writes item i into the given slot. In the heap
// case the new array is filled before the old storage is released, and it is always a fresh one,
// even when the old array had the same length.
template <class Put>
void MaterialList::Fill(std::size_t n, Put put) {
  if (n <= kInline) {
    MakeInline();
    for (std::size_t i = 0; i < n; ++i) put(inline_[i], i);
    // Drops references left over from a longer inline list, which would otherwise keep their
    // materials alive unseen.
    for (std::size_t i = n; i < kInline; ++i) inline_[i].reset();
    size_ = static_cast<std::uint32_t>(n);
  } else {
    auto* heap = new MaterialRef[n];
    for (std::size_t i = 0; i < n; ++i) put(heap[i], i);
    AdoptHeap(heap, n);
  }
}

inline void MaterialList::Steal(MaterialList& other) {
  if (other.onHeap()) {
    AdoptHeap(other.heap_, other.size_);
    std::uninitialized_value_construct_n(other.inline_, kInline);
  } else {
    MakeInline();
    // Moves all three slots, not just the used ones, so null slots in the source also clear
    // leftovers here.
    for (std::size_t i = 0; i < kInline; ++i) inline_[i] = std::move(other.inline_[i]);
    size_ = other.size_;
  }
  other.size_ = 0;
}

// The heap array has no spare room, so every push from the fourth on allocates again: going from 3
// to 4 moves the inline references into an array of 4, and the next push makes one of 5. Build
// long lists as a vector and convert them instead.
inline void MaterialList::push_back(MaterialRef material) {
  if (size_ < kInline) {
    inline_[size_++] = std::move(material);
    return;
  }
  auto* heap = new MaterialRef[size_ + 1];
  MaterialRef* old = mutableData();
  for (std::size_t i = 0; i < size_; ++i) heap[i] = std::move(old[i]);
  heap[size_] = std::move(material);
  AdoptHeap(heap, size_ + 1);
}

}  // namespace engine
