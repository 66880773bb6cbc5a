// SphereCollider: a sphere of `radius` around center(); scaled by the
// largest axis of the object's scale.
#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

class SphereCollider final : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, Vec3 center = {0, 0, 0}, bool trigger = false)
      : radius_(radius) {
    SetCenter(center);
    SetTrigger(trigger);
  }

  float radius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
  }

  ColliderShape shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    return s;
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
