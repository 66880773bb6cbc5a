// Transform: an object's place in the hierarchy (parent, ordered children)
// and its local position, rotation and scale. World values are computed on
// demand and cached until this transform or an ancestor changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class GameObject;
class Scene;
class Transform;

// An ordered list of transforms (a transform's children, a scene's roots),
// read like a vector. The first two entries live inside the list: most
// objects have no children and a maze side two, so those need no heap block
// and a walk down the hierarchy reads the entries beside the transform.
class ChildList {
 public:
  using value_type = Transform*;
  using const_iterator = Transform* const*;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  ChildList() = default;
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;
  ~ChildList() {
    if (data_ != inline_) delete[] data_;
  }

  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  Transform* const* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Transform* operator[](std::size_t i) const { return data_[i]; }
  Transform* at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("child index out of range");
    return data_[i];
  }
  Transform* front() const { return data_[0]; }
  Transform* back() const { return data_[size_ - 1]; }

 private:
  friend class Scene;
  friend class Transform;
  friend class GameObject;
  static constexpr std::uint32_t kInline = 2;

  void push_back(Transform* t) { Insert(size_, t); }
  void Insert(std::size_t index, Transform* t) {
    if (size_ == capacity_) Grow();
    std::copy_backward(data_ + index, data_ + size_, data_ + size_ + 1);
    data_[index] = t;
    ++size_;
  }
  // Removes the entries for which `pred` holds, keeping the order.
  template <class P>
  void EraseIf(P pred) {
    Transform** last = std::remove_if(data_, data_ + size_, pred);
    size_ = static_cast<std::uint32_t>(last - data_);
  }
  void Erase(Transform* t) {
    EraseIf([t](Transform* x) { return x == t; });
  }
  void clear() { size_ = 0; }
  void Grow() {
    const std::uint32_t capacity = capacity_ * 2;
    auto* grown = new Transform*[capacity];
    std::copy(data_, data_ + size_, grown);
    if (data_ != inline_) delete[] data_;
    data_ = grown;
    capacity_ = capacity;
  }

  Transform** data_ = inline_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = kInline;
  Transform* inline_[kInline] = {};
};

enum class Space { Self, World };

class Transform {
 public:
  GameObject& gameObject() const { return *owner_; }

  // Local values, relative to the parent.
  Vec3 localPosition() const { return localPos_; }
  Quat localRotation() const { return localRot_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return EulerAngles(localRot_); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }
  void SetLocalPositionAndRotation(Vec3 p, Quat q);

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
  void SetPositionAndRotation(Vec3 world, Quat rotation);
  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;

  // World axes of this transform.
  Vec3 forward() const { return rotation() * vec3::forward; }
  Vec3 right() const { return rotation() * vec3::right; }
  Vec3 up() const { return rotation() * vec3::up; }
  // Turns the transform so that its forward is `direction`.
  void SetForward(Vec3 direction) { SetRotation(LookRotation(direction, vec3::up)); }

  void Translate(Vec3 delta, Space space = Space::Self);
  // Turns by Euler angles about the own axes (Self) or the world axes.
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  // Turns about a world axis through a world point.
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = vec3::up);

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const;
  Vec3 TransformVector(Vec3 local) const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform& root();
  // Moves under `parent` (nullptr: the scene root), appended as last child.
  // With worldPositionStays the world pose is kept, else the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_.at(index); }
  const ChildList& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Direct child by name, or a path of names separated by '/'; inactive
  // children are found too. nullptr when absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  // Changes with every change of the world pose (own or inherited).
  std::uint64_t worldVersion() const;

 private:
  friend class GameObject;
  friend class Scene;
  explicit Transform(GameObject* owner) : owner_(owner) {}
  void MarkDirty();
  // Turns by `q` about the own axes (Self) or the world axes.
  void RotateBy(Quat q, Space space);
  void Update() const;
  void Detach();
  ChildList& siblings() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  // Every pose check reads these two (a physics step, for each collider,
  // moved or not): they come first, near the owner's flags.
  mutable std::uint64_t version_ = 0;
  mutable bool dirty_ = true;
  ChildList children_;  // read by the walks down the hierarchy
  Vec3 localPos_{0, 0, 0};
  Quat localRot_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};

  mutable Mat4 world_{1.0f};
  mutable Quat worldRot_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace engine
