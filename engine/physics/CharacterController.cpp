/*
 * Forwards a move to the physics world, or reports no touch without one.
 */
#include "engine/physics/CharacterController.hpp"

#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

CollisionFlags CharacterController::Move(Vec3 displacement) {
  if (!world_ || !inWorld()) return CollisionFlags::None;
  return world_->Move(*this, displacement);
}

}  // namespace engine
