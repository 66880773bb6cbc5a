// RoomDoors: the doors a level designer set on a hand-laid room. Added to
// the room after its Tile, it opens those sides when the room is set up,
// as the maze's carving does for generated rooms.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"

namespace game {

class RoomDoors : public engine::Component {
 public:
  std::vector<int> doors;  // designer: side indices 0 to 5 (direction order)

 protected:
  void Awake() override;
};

}  // namespace game
