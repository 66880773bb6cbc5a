// ContactWorld: Bullet's collision algorithms for contact tests between two
// shapes named by the caller (hulls, triangle meshes, the character's
// capsule); it holds no objects of its own. Internal to engine/physics.
#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <btBulletCollisionCommon.h>

namespace engine::detail {

class ContactWorld {
 public:
  ContactWorld();
  ContactWorld(const ContactWorld&) = delete;
  ContactWorld& operator=(const ContactWorld&) = delete;

  // Every contact Bullet finds between `a` and `b`, to `result`.
  void Contacts(btCollisionObject& a, btCollisionObject& b,
                btCollisionWorld::ContactResultCallback& result);
  // Whether `a` and `b` touch or overlap.
  bool Touching(btCollisionObject& a, btCollisionObject& b);

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btNullPairCache pairCache_;
  btDbvtBroadphase broadphase_;  // empty: contact tests name both objects
  btCollisionWorld world_;
};

}  // namespace engine::detail
