// CollisionLayers: the global layer collision table (Physics::
// IgnoreLayerCollision) as bit sets, taken again when the table changes.
// Internal to engine/physics.
#pragma once

#include <cstdint>

namespace engine::detail {

class CollisionLayers {
 public:
  // Takes the table again if it changed since the last call.
  void Refresh();
  // Layers that collide with `layer`, one bit each.
  std::uint32_t mask(int layer) const { return collides_[layer & 31]; }
  bool Ignored(int a, int b) const { return !((collides_[a & 31] >> (b & 31)) & 1u); }

 private:
  std::uint32_t collides_[32] = {};  // bit j of collides_[i]: layers i and j collide
  std::uint64_t version_ = 0;
};

}  // namespace engine::detail
