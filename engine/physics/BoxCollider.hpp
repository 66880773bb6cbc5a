// BoxCollider: a box of `size` (local units, scaled by the object) around
// center().
#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

class BoxCollider final : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vec3 size, Vec3 center = {0, 0, 0}, bool trigger = false) : size_(size) {
    SetCenter(center);
    SetTrigger(trigger);
  }

  Vec3 size() const { return size_; }
  void SetSize(Vec3 size) {
    size_ = size;
    ShapeChanged();
  }

  ColliderShape shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size_;
    return s;
  }

 private:
  Vec3 size_{1, 1, 1};
};

}  // namespace engine
