/*
 * Builds a board of six-sided rooms and carves a maze into it, reporting the results to the tile
 * receiver as it goes. Init checks its inputs, then creates the rooms, walks a main path from the
 * first column to the last, erases part of the rim and spreads doors outwards from the path. These
 * stages share the room array and a queue of rooms, which the path fills and the expansion
 * empties. GridIsDone is raised last, after the board is shifted and its parent turned.
 */
#include "game/maze/Grid.hpp"

#include <cmath>
#include <unordered_set>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"
#include "game/maze/TileReceiver.hpp"

namespace game {

namespace {

bool IsOddRow(float row) {
  return std::fmod(row, 2.0f) != 0.0f;
}

// The column step depends on the row's parity, as odd rows sit half a room further right: up-right
// from column 2 is column 3 in an odd row but still column 2 in an even one.
struct Offset {
  int oddDx, evenDx, dy;
};
// Directions 0 up-right, 1 right, 2 down-right, 3 down-left, 4 left, 5 up-left.
constexpr Offset kDirections[6] = {
    {+1, 0, +1}, {+1, +1, 0}, {+1, 0, -1}, {0, -1, -1}, {-1, -1, 0}, {0, -1, +1},
};

}  // namespace

void Grid::FindNeighbourCoordinates(const Tile& p_tile, int p_direction, int& x, int& y) {
  FindNeighbourCoordinates(int(p_tile.coord.y), p_direction, x, y);
}

void Grid::FindNeighbourCoordinates(int p_row, int p_direction, int& x, int& y) {
  if (p_direction < 0 || p_direction > 5) {
    x = 0;
    y = 0;
    return;
  }
  const Offset& o = kDirections[p_direction];
  x = IsOddRow(float(p_row)) ? o.oddDx : o.evenDx;
  y = o.dy;
}

bool Grid::OnBoard(int column, int row) const {
  return column >= 0 && row >= 0 && float(column) < _gridSize.x && float(row) < _gridSize.y;
}

Tile* Grid::Neighbour(const Tile& t, int k) const {
  int dx = 0, dy = 0;
  FindNeighbourCoordinates(t, k, dx, dy);
  const int column = static_cast<int>(t.coord.x) + dx;
  const int row = static_cast<int>(t.coord.y) + dy;
  return OnBoard(column, row) ? allTiles(column, row) : nullptr;
}

void Grid::Init(engine::Vec2 p_gridSize) {
  if (!_tileReceiver) {
    engine::Log::Error("Grid '{}' has no tile receiver (the level controller) to report to",
                       gameObject().name());
    return;
  }
  const auto whole = [](float v) { return v >= 2.0f && v <= 100000.0f && std::floor(v) == v; };
  if (!whole(p_gridSize.x) || !whole(p_gridSize.y)) {
    // A board of one row or one column cannot hold a main path.
    engine::Log::Error("Grid.Init needs whole sizes of at least 2 rows and 2 columns, got ({}, {})",
                       p_gridSize.x, p_gridSize.y);
    return;
  }
  if (!_tilePrefab) {
    engine::Log::Error("Grid '{}' has no room template", gameObject().name());
    return;
  }
  // The sizes swap: a call with (4, 6) makes 6 columns (x) of 4 rows (y).
  _gridSize = engine::Vec2(p_gridSize.y, p_gridSize.x);
  if (!GenerateGrid()) return;
  // The path comes before the trimming, which spares rooms marked isMainPath; the expansion comes
  // last so that it can skip the rooms switched off by then.
  FindPath();
  TrimGrid();
  ExpandGrid();

  const engine::Vec3 shift = engine::vec3::right * (_gridSize.x * 0.5f * w) +
                             engine::vec3::forward * (_gridSize.y * 0.5f * dr - 0.5f * dr);
  transform().Translate(-shift, engine::Space::World);
  if (engine::Transform* parent = transform().parent()) {
    parent->Rotate(engine::vec3::up, -90.0f, engine::Space::Self);
  } else {
    engine::Log::Error("Grid '{}' has no parent node to turn", gameObject().name());
  }
  GridIsDone.Invoke();
}

bool Grid::GenerateGrid() {
  TileReceiver& receiver = *_tileReceiver;
  allTiles = TileArray(static_cast<int>(_gridSize.x), static_cast<int>(_gridSize.y));
  w = kRoomWidth;
  h = 2.401777f;
  dr = kRowDistance;

  engine::Scene& s = scene();
  const std::size_t rooms = std::size_t(allTiles.columns()) * std::size_t(allTiles.rows());
  receiver.ExpectRooms(rooms);
  for (int i = 0; float(i) < _gridSize.x; ++i) {
    for (int j = 0; float(j) < _gridSize.y; ++j) {
      const engine::Vec3 position = RoomPosition(i, j);
      engine::GameObject* room = nullptr;
      {
        // The room's set-up runs when this batch closes, at its final place.
        engine::Scene::Batch batch(s);
        room = &s.Instantiate(*_tilePrefab, &transform());
        room->transform().SetPosition(position);
      }
      room->SetName(std::to_string(i) + ";" + std::to_string(j));
      Tile* tile = room->GetComponent<Tile>();
      if (!tile || tile->walls().empty()) {
        engine::Log::Error(
            "Grid.Init: room {};{} was not set up at creation (no Tile, no sides, or inside a "
            "construction batch)",
            i, j);
        return false;
      }
      allTiles.at(i, j) = tile;
      tile->coord = engine::Vec2(float(i), float(j));
      receiver.AddRoom(*tile);
    }
  }

  const int r = engine::Random::Range(0, static_cast<int>(_gridSize.y));
  _entry = allTiles(0, r);
  _entry->SetAsEntrance();
  receiver.SetEntrance(*_entry);
  return true;
}

void Grid::FindPath() {
  _generatedTiles.clear();
  _mainPath.clear();
  Tile* t = _entry.get();
  while (t->coord.x < _gridSize.x) {
    t->isMainPath = true;
    _generatedTiles.emplace_back(t);
    _mainPath.emplace_back(t);
    t->isExpanded = true;

    // Only directions 0 to 2 are drawn, so the walk never turns back to the left. In the top row a
    // 0 is redrawn as 1 or 2, in the bottom row a 2 as 0 or 1, which stays on a board of two or
    // more rows.
    int d = engine::Random::Range(0, 3);
    if (d == 0 && t->coord.y + 1 >= _gridSize.y) {
      d = engine::Random::Range(1, 3);
    } else if (d == 2 && t->coord.y - 1 < 0) {
      d = engine::Random::Range(0, 2);
    }
    int dx = 0, dy = 0;
    FindNeighbourCoordinates(*t, d, dx, dy);
    const int column = static_cast<int>(t->coord.x);
    const int row = static_cast<int>(t->coord.y);
    // A step beyond the last column ends the walk before a door is opened for it; the current
    // room, already on the path, becomes the exit.
    if (float(column + dx) >= _gridSize.x) break;

    t->OpenSide(d);
    Tile* n = allTiles(column + dx, row + dy);
    // The neighbour opens the opposite side of the same passage: 1 gives 4, 2 gives 5.
    n->OpenSide((d + 3) % 6);
    t = n;
  }

  t->SetAsExit();
  _tileReceiver->SetExit(*t);
}

void Grid::TrimGrid() {
  std::vector<Tile*> border;
  std::unordered_set<const Tile*> erased;
  // Corners lie on both a row and a column, so they are visited twice: at a chance of 0.2, a
  // corner off the main path goes with 1 - 0.8 * 0.8 = 0.36.
  auto visit = [&](Tile* t) {
    const float v = engine::Random::Value();
    if (v < _chanceOfErasingTile && !t->isMainPath) {
      DestroyTile(*t, erased);
    } else {
      border.push_back(t);
    }
  };
  const int rows = static_cast<int>(_gridSize.y);
  const int columns = static_cast<int>(_gridSize.x);
  for (int i = 0; float(i) < _gridSize.x; ++i) {
    visit(allTiles(i, 0));
    visit(allTiles(i, rows - 1));
  }
  for (int j = 0; float(j) < _gridSize.y; ++j) {
    visit(allTiles(0, j));
    visit(allTiles(columns - 1, j));
  }

  // Rim rooms left without an active neighbour go too. Path rooms survive this, as on two or more
  // columns each has another path room beside it.
  for (Tile* t : border) {
    int count = 0;
    for (int k = 0; k < 6; ++k) {
      Tile* n = Neighbour(*t, k);
      if (n && n->gameObject().activeInHierarchy()) ++count;
    }
    if (count == 0) DestroyTile(*t, erased);
  }
  if (!erased.empty()) _tileReceiver->EraseRooms(erased);
}

void Grid::ExpandGrid() {
  while (!_generatedTiles.empty()) {
    Tile* t = _generatedTiles.front().get();
    _generatedTiles.pop_front();
    t->RandomizeExtraDoors();
    for (int k = 0; k < 6; ++k) {
      if (!t->side(k)->IsDoor()) continue;
      Tile* n = Neighbour(*t, k);
      // A room is marked isExpanded when it is queued, so it enters the queue at most once and the
      // loop ends.
      if (!n || !n->gameObject().activeInHierarchy() || n->isExpanded) continue;
      n->RandomizeExtraDoors();
      _generatedTiles.emplace_back(n);
      n->isExpanded = true;
      if (!n->isMainPath) _tileReceiver->AddExpandedRoom(*n);
    }
  }
}

// The room is deactivated but stays in allTiles, which is why later steps test activeInHierarchy;
// the set absorbs a second erasure of the same corner.
void Grid::DestroyTile(Tile& p_tile, std::unordered_set<const Tile*>& p_erased) {
  p_erased.insert(&p_tile);  // reported to the receiver at the end of TrimGrid
  p_tile.gameObject().SetActive(false);
}

}  // namespace game
