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

class MaterialList {
 public:
  using value_type = MaterialRef;
  using const_iterator = const MaterialRef*;
  using iterator = const_iterator;
  using size_type = std::size_t;
  static constexpr std::size_t kInline = 3;

  MaterialList() = default;
  MaterialList(std::initializer_list<MaterialRef> list) { Assign(list.begin(), list.size()); }
  MaterialList(const std::vector<MaterialRef>& list) { Assign(list.data(), list.size()); }
  MaterialList(std::vector<MaterialRef>&& list) { Take(list.data(), list.size()); }
  MaterialList(const MaterialList& other) { Assign(other.data(), other.size()); }
  MaterialList(MaterialList&& other) noexcept { Steal(other); }
  MaterialList& operator=(const MaterialList& other) {
    if (this != &other) Assign(other.data(), other.size());
    return *this;
  }
  MaterialList& operator=(MaterialList&& other) noexcept {
    if (this != &other) Steal(other);
    return *this;
  }
  ~MaterialList() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const MaterialRef* data() const { return heap_ ? heap_.get() : inline_; }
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
  MaterialRef* mutableData() { return heap_ ? heap_.get() : inline_; }
  static bool Equal(const MaterialRef* a, std::size_t na, const MaterialRef* b, std::size_t nb) {
    if (na != nb) return false;
    for (std::size_t i = 0; i < na; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  void Assign(const MaterialRef* items, std::size_t n);
  void Take(MaterialRef* items, std::size_t n);
  void Steal(MaterialList& other);
  void ClearInline(std::size_t from) {
    for (std::size_t i = from; i < kInline; ++i) inline_[i].reset();
  }

  MaterialRef inline_[kInline];
  std::unique_ptr<MaterialRef[]> heap_;  // every slot, when more than kInline
  std::uint32_t size_ = 0;
};

inline void MaterialList::Assign(const MaterialRef* items, std::size_t n) {
  if (n <= kInline) {
    for (std::size_t i = 0; i < n; ++i) inline_[i] = items[i];
    ClearInline(n);
    heap_.reset();
  } else {
    auto heap = std::make_unique<MaterialRef[]>(n);
    for (std::size_t i = 0; i < n; ++i) heap[i] = items[i];
    heap_ = std::move(heap);
    ClearInline(0);
  }
  size_ = static_cast<std::uint32_t>(n);
}

inline void MaterialList::Take(MaterialRef* items, std::size_t n) {
  if (n <= kInline) {
    for (std::size_t i = 0; i < n; ++i) inline_[i] = std::move(items[i]);
    ClearInline(n);
    heap_.reset();
  } else {
    auto heap = std::make_unique<MaterialRef[]>(n);
    for (std::size_t i = 0; i < n; ++i) heap[i] = std::move(items[i]);
    heap_ = std::move(heap);
    ClearInline(0);
  }
  size_ = static_cast<std::uint32_t>(n);
}

inline void MaterialList::Steal(MaterialList& other) {
  if (other.heap_) {
    heap_ = std::move(other.heap_);
    ClearInline(0);
  } else {
    for (std::size_t i = 0; i < kInline; ++i) inline_[i] = std::move(other.inline_[i]);
    heap_.reset();
  }
  size_ = other.size_;
  other.size_ = 0;
}

inline void MaterialList::push_back(MaterialRef material) {
  if (size_ < kInline && !heap_) {
    inline_[size_++] = std::move(material);
    return;
  }
  std::vector<MaterialRef> grown(begin(), end());
  grown.push_back(std::move(material));
  Take(grown.data(), grown.size());
}

}  // namespace engine
