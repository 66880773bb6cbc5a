// CapsuleCollider: a capsule of `radius` and end-to-end `height` (caps
// included) along local axis `direction` (0 x, 1 y, 2 z), around center().
#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, int direction = 1, Vec3 center = {0, 0, 0},
                  bool trigger = false)
      : radius_(radius), height_(height), direction_(direction) {
    SetCenter(center);
    SetTrigger(trigger);
  }

  float radius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
  }
  float height() const { return height_; }
  void SetHeight(float height) {
    height_ = height;
    ShapeChanged();
  }
  int direction() const { return direction_; }
  void SetDirection(int axis) {
    direction_ = axis < 0 || axis > 2 ? 1 : axis;
    ShapeChanged();
  }

  ColliderShape shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
