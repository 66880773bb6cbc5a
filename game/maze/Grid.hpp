// Grid: builds the maze of one level in one call of Init: a board of
// hexagonal rooms in offset rows (odd rows shifted half a room toward +x),
// the main path from an entrance in column 0 to an exit in the last column,
// a trimmed rim, extra doors grown breadth first from the path; then it
// centres and turns the board and raises GridIsDone.
#pragma once

#include <deque>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
struct Prefab;
}

namespace game {

class Tile;
class TileReceiver;

// Rooms indexed [column, row], erased ones included.
class TileArray {
 public:
  TileArray() = default;
  TileArray(int columns, int rows)
      : columns_(columns), rows_(rows), tiles_(std::size_t(columns) * rows) {}
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  Tile* operator()(int column, int row) const { return tiles_.at(Index(column, row)).get(); }
  engine::Ref<Tile>& at(int column, int row) { return tiles_.at(Index(column, row)); }
  // Column-major, as the board is created.
  const std::vector<engine::Ref<Tile>>& all() const { return tiles_; }

 private:
  std::size_t Index(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
      return tiles_.size();  // at() throws
    return std::size_t(column) * rows_ + row;
  }
  int columns_ = 0;
  int rows_ = 0;
  std::vector<engine::Ref<Tile>> tiles_;
};

class Grid : public engine::Component {
 public:
  // Raised once at the end of every Init.
  static inline engine::Event<> GridIsDone;

  const engine::Prefab* _tilePrefab = nullptr;  // designer: the room template
  engine::Vec2 _gridSize{0, 0};                 // x columns, y rows
  float _chanceOfErasingTile = 0;               // designer: per visit of a rim room
  // Told of every room, the entrance, the exit, the erased and the expanded
  // rooms as Init builds them (the level controller).
  engine::Ref<TileReceiver> _tileReceiver;

  TileArray allTiles;

  // Builds the whole maze now. `p_gridSize` is the level settings' size:
  // x rows, y columns. Needs whole sizes of at least 2 x 2, a tile receiver
  // and a parent node; call it outside a construction
  // batch so that each room's set-up runs as it is created.
  void Init(engine::Vec2 p_gridSize);

  // Geometry of the board.
  float w = 0;   // width across the flat sides, distance between rooms of a row
  float h = 0;   // corner to corner
  float dr = 0;  // distance between rows

  // Read-only views for tools and tests.
  Tile* entry() const { return _entry.get(); }
  const std::vector<engine::Ref<Tile>>& mainPath() const { return _mainPath; }
  const std::deque<engine::Ref<Tile>>& generatedTiles() const { return _generatedTiles; }

  // Breadth-first growth from the main path; only Init calls it.
  void ExpandGrid();

  // Offset (x = dx, y = dy) of the neighbour of `p_tile` in direction
  // `p_direction`; (0, 0) for a direction outside 0..5.
  static void FindNeighbourCoordinates(const Tile& p_tile, int p_direction, int& x, int& y);
  // The same from a room of row `p_row`.
  static void FindNeighbourCoordinates(int p_row, int p_direction, int& x, int& y);
  // Room spacing: across the flat sides (between rooms of a row), between rows.
  static constexpr float kRoomWidth = 2.08f;
  static constexpr float kRowDistance = 1.8013327f;
  // The centre of the room at (`column`, `row`) on the board, odd rows half a room along.
  static engine::Vec3 RoomPosition(int column, int row) {
    return {kRoomWidth * (float(column) + 0.5f * float(row % 2)), 0.0f, float(row) * kRowDistance};
  }

 private:
  // False (one error line) when a room was not set up as it was created.
  bool GenerateGrid();
  void FindPath();
  void TrimGrid();
  void DestroyTile(Tile& p_tile, std::unordered_set<const Tile*>& p_erased);
  // The neighbour of `t` in direction `k` if it lies on the board.
  Tile* Neighbour(const Tile& t, int k) const;
  bool OnBoard(int column, int row) const;

  engine::Ref<Tile> _entry;
  std::deque<engine::Ref<Tile>> _generatedTiles;  // the expansion's work queue
  std::vector<engine::Ref<Tile>> _mainPath;
};

}  // namespace game
