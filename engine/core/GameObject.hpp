// GameObject: a named, tagged object of a scene with a layer, an active flag,
// a Transform and components. Objects are created and destroyed through
// their Scene.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/ObjectPool.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class Scene;

// An object's components in order. Elements read like owning pointers
// (`get()`, `->`); the object destroys its components itself. The first few
// are stored inline.
class ComponentList {
 public:
  class Entry {
   public:
    Component* get() const { return ptr_; }
    Component* operator->() const { return ptr_; }
    Component& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

   private:
    friend class ComponentList;
    friend class GameObject;
    Component* ptr_ = nullptr;
  };

  ComponentList() = default;
  ~ComponentList() { Release(); }
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;

  const Entry* begin() const { return data_; }
  const Entry* end() const { return data_ + size_; }
  const Entry* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Entry& operator[](std::size_t i) const { return data_[i]; }

 private:
  friend class GameObject;
  friend class Scene;
  static constexpr std::uint32_t kInline = 4;

  void push_back(Component* c) {
    if (size_ == capacity_) Grow();
    data_[size_++].ptr_ = c;
  }
  void erase(std::size_t index) {
    for (std::size_t i = index + 1; i < size_; ++i) data_[i - 1] = data_[i];
    --size_;
  }
  void Grow() {
    const std::uint32_t capacity = capacity_ * 2;
    auto* bigger = new Entry[capacity];
    for (std::uint32_t i = 0; i < size_; ++i) bigger[i] = data_[i];
    Release();
    data_ = bigger;
    capacity_ = capacity;
  }
  void Release() {
    if (data_ != inline_) delete[] data_;
    data_ = inline_;
    capacity_ = kInline;
  }

  Entry* data_ = inline_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = kInline;
  Entry inline_[kInline];
};

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return *tag_; }
  void SetTag(std::string_view tag);
  bool CompareTag(std::string_view tag) const { return *tag_ == tag; }
  // Physics layer, 0..31.
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  // Destroy was called; the object goes away at the end of the frame.
  bool destroying() const { return destroying_; }

  // Adds a component. On a live object (outside a construction batch, active
  // in the hierarchy) its Awake and OnEnable run before this returns.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(alignof(T) <= ObjectPool::kGranule);
    constexpr std::uint8_t cls = ObjectPool::ClassOf(sizeof(T));
    void* block = AllocateComponent(cls, sizeof(T));
    T* c;
    try {
      c = ::new (block) T(std::forward<A>(args)...);
    } catch (...) {
      FreeComponent(block, cls);
      throw;
    }
    ComponentHookProbe::Prepare(*c, cls);
    Attach(*c);
    return *c;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroying_) continue;
      // The exact class, known by its type record, needs no cast search.
      if constexpr (std::is_base_of_v<Component, T>) {
        if (&typeid(*c.get()) == &typeid(T)) return static_cast<T*>(c.get());
      }
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (c->destroying_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  // Depth first, this object first. Inactive objects are skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.children()) {
      child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      if (T* c = t->gameObject().template GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const ComponentList& components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  GameObject(Scene* scene, std::string_view name);
  void* AllocateComponent(std::uint8_t cls, std::size_t bytes);
  void FreeComponent(void* block, std::uint8_t cls);
  void Attach(Component& c);
  // Runs the destructor of `c` (already out of the list) and frees it.
  void DeleteComponent(Component* c);
  // Active itself and its parent active in the hierarchy: what
  // activeInHierarchy_ is once settled.
  bool ParentChainActive() const;

  // What the frame's walks read sits at the front: the flags, the
  // component list and the transform's pose version (see Transform).
  Scene* scene_;
  std::uint8_t layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool freeing_ = false;  // unlinked and about to be freed
  bool inBatch_ = false;  // created in an unfinished construction batch
  ComponentList components_;
  Transform transform_;
  std::string name_;
  const std::string* tag_;  // interned
};

// Component helpers that need GameObject's definition.
template <class T>
T* Component::GetComponent() const {
  return gameObject().GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject().GetComponentInParent<T>();
}

}  // namespace engine
