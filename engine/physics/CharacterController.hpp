// CharacterController: an upright capsule body that moves by a requested
// displacement, colliding and sliding along the non-trigger colliders of the
// layers that block its own (Physics::IgnoreLayerCollision), stepping up
// ledges no higher than stepOffset. It never ends a move inside a collider:
// moves are swept, so a fast move cannot tunnel, and a capsule found
// overlapping something (a wall placed on it) is pushed out first.
// Colliders on the character's own object and its children never block it.
// It is also a solid collider for others: it blocks other characters and
// takes part in trigger reports. Disabled, it neither moves nor collides.
// The capsule stays upright whatever the object's rotation.
#pragma once

#include <cstdint>

#include "engine/physics/CapsuleColliderBase.hpp"

namespace engine {

// What the last Move touched.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return CollisionFlags(std::uint8_t(a) | std::uint8_t(b));
}
inline CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return CollisionFlags(std::uint8_t(a) & std::uint8_t(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
  return a = a | b;
}
inline bool Any(CollisionFlags f) {
  return f != CollisionFlags::None;
}

class CharacterController final : public CapsuleColliderBase {
 public:
  CharacterController() = default;
  // center() is the capsule's centre in the object's local space.
  CharacterController(float radius, float height, Vec3 center = {0, 0, 0})
      : CapsuleColliderBase(radius, height, center, false) {}

  // Highest ledge the capsule climbs on its own, world units (default 0.3).
  float stepOffset() const { return stepOffset_; }
  void SetStepOffset(float offset) { stepOffset_ = offset < 0 ? 0 : offset; }
  // Gap kept between the capsule and what it touches, world units
  // (default 0.02, at least 0.001).
  float skinWidth() const { return skinWidth_; }
  void SetSkinWidth(float width) { skinWidth_ = width < 0.001f ? 0.001f : width; }
  // Steepest ground, degrees from horizontal, that counts as floor (Below;
  // default 45).
  float slopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }

  // Moves the object by `displacement` (world units) and returns what the
  // capsule touched on the way. Does nothing while disabled or inactive.
  CollisionFlags Move(Vec3 displacement);
  CollisionFlags collisionFlags() const { return flags_; }
  // The last Move touched ground below (a move with no downward part
  // touches none).
  bool isGrounded() const { return Any(flags_ & CollisionFlags::Below); }
  // Displacement actually made by the last Move over that frame's delta
  // time (zero when the delta time was 0).
  Vec3 velocity() const { return velocity_; }

  ColliderShape shape() const override { return CapsuleShape(1, true); }

 private:
  friend class PhysicsWorld;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.02f;
  float slopeLimit_ = 45.0f;
  CollisionFlags flags_ = CollisionFlags::None;
  Vec3 velocity_{0, 0, 0};
};

}  // namespace engine
