// SphereCollider: a sphere of `radius` around center(); scaled by the
// largest axis of the object's scale.
#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

class SphereCollider final : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, Vec3 center = {0, 0, 0}, bool trigger = false)
      : Collider(center, trigger), radius_(radius) {}

  float radius() const { return radius_; }
  void SetRadius(float radius) { SetShapeField(radius_, radius); }

  ColliderShape shape() const override {
    return {.kind = ColliderShape::Kind::Sphere, .radius = radius_};
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
