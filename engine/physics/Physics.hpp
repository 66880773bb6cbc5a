// Physics: scene queries (rays, sphere overlaps) and the global layer
// collision table. Queries see colliders as of the last physics step, plus
// every collider enabled, placed or changed since and every character moved
// since (SyncTransforms brings the rest up to date on demand). Layer
// masks test a moving collider's (a character's) current layer, and a static
// collider's layer as of the last step. Objects being destroyed (Destroy
// takes effect at the end of the frame) are not reported.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class Collider;
class GameObject;
class Scene;

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// Whether a query reports trigger volumes.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Vec3 point{0, 0, 0};   // world point where the ray meets the surface
  Vec3 normal{0, 0, 0};  // surface normal there, unit length, facing the ray
  float distance = 0;    // from the origin along the ray, world units
};

class Physics {
 public:
  // The nearest collider on layers of `layerMask` that the ray from `origin`
  // along `direction` (normalised here) meets within `maxDistance`. A
  // collider containing the origin is not hit. None for a zero direction or
  // a distance of 0 or less.
  static std::optional<RaycastHit> Raycast(Scene& scene, Vec3 origin, Vec3 direction,
                                           float maxDistance, std::uint32_t layerMask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::Ignore);

  // Every collider on layers of `layerMask` touching the sphere, nearest
  // first by the distance from `centre` to the collider's centre (its
  // transform's point at center()); equal distances keep the order in which
  // the colliders were enabled. A negative radius finds nothing.
  static std::vector<Collider*> OverlapSphere(Scene& scene, Vec3 centre, float radius,
                                              std::uint32_t layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Ignore);

  // Re-syncs every collider whose transform or layer changed since the last
  // physics step (reports wait for the step).
  static void SyncTransforms(Scene& scene);

  // Layer collision table (layers 0..31), global for the run: survives scene
  // reloads. Ignored layer pairs do not block character capsules and give no
  // trigger reports. Queries do not use it (they take a layer mask).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Every pair collides again.
  static void ResetLayerCollisions();
  // Changes with every change of the table.
  static std::uint64_t layerTableVersion();
};

}  // namespace engine
