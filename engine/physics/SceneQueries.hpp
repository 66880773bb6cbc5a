// SceneQueries: rays and sphere overlaps against the world's trees. A ray
// walks each tree front to back and shortens as it hits; a sphere query
// collects, then sorts nearest first. Static bodies are filtered by the
// layer of their last step, moving ones (characters) by their object's
// current layer. Internal to engine/physics.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/Physics.hpp"

namespace engine::detail {

class BroadphaseTrees;
class ContactWorld;

class SceneQueries {
 public:
  SceneQueries(BroadphaseTrees& trees, ContactWorld& contacts)
      : trees_(trees), contacts_(contacts) {}

  // See Physics::Raycast.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                    std::uint32_t mask, QueryTriggers triggers);
  // Appends to `out`; see Physics::OverlapSphere.
  void OverlapSphere(Vec3 centre, float radius, std::uint32_t mask, QueryTriggers triggers,
                     std::vector<Collider*>& out);

 private:
  struct OverlapEntry {
    float dist2;
    std::uint32_t serial;
    Collider* collider;
  };

  BroadphaseTrees& trees_;
  ContactWorld& contacts_;
  std::vector<OverlapEntry> scratch_;
};

}  // namespace engine::detail
