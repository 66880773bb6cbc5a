/*
 * Passes the listed sides to Tile::OpenSide, which throws for an index without a side.
 */
#include "game/maze/RoomDoors.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/maze/Tile.hpp"

namespace game {

// Tile::Awake must run first, since it fills the wall list.
void RoomDoors::Awake() {
  Tile* tile = GetComponent<Tile>();
  if (!tile) {
    engine::Log::Error("Room '{}' has doors but no Tile", gameObject().name());
    return;
  }
  for (const int k : doors)
    if (k >= 0 && k < 6) tile->OpenSide(k);
}

}  // namespace game
