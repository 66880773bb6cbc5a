// CapsuleCollider: a capsule of `radius` and end-to-end `height` (caps
// included) along local axis `direction` (0 x, 1 y, 2 z), around center().
#pragma once

#include "engine/physics/CapsuleColliderBase.hpp"

namespace engine {

class CapsuleCollider final : public CapsuleColliderBase {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, int direction = 1, Vec3 center = {0, 0, 0},
                  bool trigger = false)
      : CapsuleColliderBase(radius, height, center, trigger), direction_(direction) {}

  int direction() const { return direction_; }
  void SetDirection(int axis) { SetShapeField(direction_, axis < 0 || axis > 2 ? 1 : axis); }

  ColliderShape shape() const override { return CapsuleShape(direction_, false); }

 private:
  int direction_ = 1;
};

}  // namespace engine
