// CharacterMotion: a character's collide-and-slide. The upright capsule is
// pushed out of whatever it overlaps, swept along the move's horizontal
// part (sliding along what it meets, and trying again raised by the step
// offset when blocked), then along the vertical part, and pushed out again.
// Moves stop a skin width short of what they meet. Internal to
// engine/physics.
#pragma once

#include <LinearMath/btVector3.h>

#include "engine/physics/CharacterController.hpp"
#include "engine/physics/PhysicsBody.hpp"

class btCollisionShape;
class btConvexShape;

namespace engine::detail {

class BodyRegistry;
class BroadphaseTrees;
class CollisionLayers;
class ContactWorld;

class CharacterMotion {
 public:
  CharacterMotion(BroadphaseTrees& trees, BodyRegistry& bodies, CollisionLayers& layers,
                  ContactWorld& contacts)
      : trees_(trees), bodies_(bodies), layers_(layers), contacts_(contacts) {}

  struct Result {
    bool moved = false;  // false: the displacement was refused
    CollisionFlags flags = CollisionFlags::None;
    Vec3 delta{0, 0, 0};  // the move made, world units
  };
  // Moves `cc` (whose body is `self`) by `displacement` and its transform with it.
  Result Move(CharacterController& cc, PhysicsBody& self, Vec3 displacement);

 private:
  struct SweepHit {
    bool hit = false;
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
  };
  class Walk;

  bool Blocks(const PhysicsBody& self, const PhysicsBody& other) const;
  SweepHit Sweep(PhysicsBody& self, const btConvexShape& shape, const btVector3& from,
                 const btVector3& to);
  bool MayOverlap(PhysicsBody& self, const btVector3& pos);
  void Depenetrate(PhysicsBody& self, const btCollisionShape& shape, btVector3& pos, float skin);

  BroadphaseTrees& trees_;
  BodyRegistry& bodies_;
  CollisionLayers& layers_;
  ContactWorld& contacts_;
};

}  // namespace engine::detail
