// CapsuleColliderBase: the radius and end-to-end height (caps included)
// shared by CapsuleCollider and CharacterController; each says which axis
// the capsule lies along.
#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

class CapsuleColliderBase : public Collider {
 public:
  // Capsule radius (default 0.5) and end-to-end height (caps included,
  // default 2), in units before the object's scale.
  float radius() const { return radius_; }
  void SetRadius(float radius) { SetShapeField(radius_, radius); }
  float height() const { return height_; }
  void SetHeight(float height) { SetShapeField(height_, height); }

 protected:
  CapsuleColliderBase() = default;
  CapsuleColliderBase(float radius, float height, Vec3 center, bool trigger)
      : Collider(center, trigger), radius_(radius), height_(height) {}
  // The capsule along local axis `direction` (0 x, 1 y, 2 z); `upright`
  // keeps it along world y whatever the rotation.
  ColliderShape CapsuleShape(int direction, bool upright) const {
    return {.kind = ColliderShape::Kind::Capsule,
            .radius = radius_,
            .height = height_,
            .direction = direction,
            .upright = upright};
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

}  // namespace engine
