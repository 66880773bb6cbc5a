// BoxCollider: a box of `size` (local units, scaled by the object) around
// center().
#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

class BoxCollider final : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vec3 size, Vec3 center = {0, 0, 0}, bool trigger = false)
      : Collider(center, trigger), size_(size) {}

  Vec3 size() const { return size_; }
  void SetSize(Vec3 size) { SetShapeField(size_, size); }

  ColliderShape shape() const override { return {.kind = ColliderShape::Kind::Box, .size = size_}; }

 private:
  Vec3 size_{1, 1, 1};
};

}  // namespace engine
