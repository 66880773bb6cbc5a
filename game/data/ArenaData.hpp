// Designer data of the hand-made arena (data/arena/arena.json): the
// templates and counts its Level places, its two chances, and the layout of
// its rooms as a map of rows. The map is written top row first; each row is
// a text of room marks, spaces ignored (odd rows are shifted half a room to
// the right, as on the maze's board, so indenting them reads true):
//   E  a room that may become the entrance (nothing to its left)
//   X  a room that may become the exit (nothing to its right)
//   B  a border room       A  an arena room       .  no room
// Columns run from the entrance side to the exit side, as in the maze. The
// player's templates and the navigation mesh's values are the level
// controller's (data/level/level.json). A bad file throws DataError with one
// line naming the file, the field and what was expected.
#pragma once

#include <string>
#include <vector>

#include "engine/core/DataReader.hpp"

namespace engine {
struct Prefab;
}

namespace game {

enum class ArenaRoomKind { Entrance, Exit, Border, Arena };

struct ArenaRoom {
  int column = 0;
  int row = 0;  // 0 is the map's last line
  ArenaRoomKind kind = ArenaRoomKind::Border;
};

struct ArenaData {
  std::vector<const engine::Prefab*> npcPrefabs;
  std::vector<const engine::Prefab*> enemyPrefabs;
  std::vector<const engine::Prefab*> powerUpPrefabs;
  int npcsPerLevel = 0;
  int enemiesPerLevel = 0;
  int powerUpsPerLevel = 0;
  float chanceOfOpenDoorsOnTheMiddle = 0;  // 0 to 1
  float chanceOfMissingBorderTiles = 0;    // 0 to 1
  // Row by row from row 0, each row from column 0.
  std::vector<ArenaRoom> rooms;
};

// data/arena/arena.json in the asset folder.
std::string ArenaDataPath();
ArenaData LoadArenaData(const std::string& path);

}  // namespace game
