// TileReceiver: what a grid reports while it builds a maze, in the order it
// builds it: every room as it is created, the entrance and the exit once
// drawn, the rim rooms it erases, and the rooms the expansion reaches off
// the main path. The level implements it to keep its tile lists; Grid.Init
// needs one (Grid::_tileReceiver), handed in by the scene that wires them.
#pragma once

#include <cstddef>
#include <unordered_set>

#include "engine/core/Component.hpp"

namespace game {

class Tile;

class TileReceiver : public engine::Component {
 public:
  // Before the rooms: how many will come.
  virtual void ExpectRooms(std::size_t count) = 0;
  // A room just created (column-major, as the board is built).
  virtual void AddRoom(Tile& room) = 0;
  virtual void SetEntrance(Tile& room) = 0;
  virtual void SetExit(Tile& room) = 0;
  // Rim rooms switched off by the trim, reported once after it.
  virtual void EraseRooms(const std::unordered_set<const Tile*>& erased) = 0;
  // A room off the main path reached by the expansion, in reach order.
  virtual void AddExpandedRoom(Tile& room) = 0;
};

}  // namespace game
