#include "engine/physics/ContactWorld.hpp"

namespace engine::detail {

namespace {

// Bullet's default pools (4,096 manifolds and algorithms, megabytes set up
// with every scene) serve a dynamics world; contact tests here need few,
// and a pool that runs out falls back to the heap.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 64;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
  return info;
}

struct AnyContact : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= 0) hit = true;
    return 0;
  }
};

}  // namespace

ContactWorld::ContactWorld()
    : config_(SmallPools()),
      dispatcher_(&config_),
      broadphase_(&pairCache_),
      world_(&dispatcher_, &broadphase_, &config_) {}

void ContactWorld::Contacts(btCollisionObject& a, btCollisionObject& b,
                            btCollisionWorld::ContactResultCallback& result) {
  world_.contactPairTest(&a, &b, result);
}

bool ContactWorld::Touching(btCollisionObject& a, btCollisionObject& b) {
  AnyContact result;
  world_.contactPairTest(&a, &b, result);
  return result.hit;
}

}  // namespace engine::detail
