/*
 * Copies the 32 by 32 layer table into bit masks, skipping the work while the table's version
 * equals the one last copied.
 */
#include "engine/physics/CollisionLayers.hpp"

#include "engine/physics/Physics.hpp"

namespace engine::detail {

void CollisionLayers::Refresh() {
  if (version_ == Physics::layerTableVersion()) return;
  version_ = Physics::layerTableVersion();
  for (int i = 0; i < 32; ++i) {
    collides_[i] = 0;
    for (int j = 0; j < 32; ++j) {
      if (!Physics::GetIgnoreLayerCollision(i, j)) collides_[i] |= 1u << j;
    }
  }
}

}  // namespace engine::detail
