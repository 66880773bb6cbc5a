// Exports a populated level for designers and tools: the maze exactly as
// hexcape-maze writes it (MazeToJson), then the level number shown, the
// level settings' asset name and every placed entity.
#pragma once

#include <cstdint>
#include <string>

namespace game {

class Grid;
class LevelController;

// One line of compact JSON, with its newline. After the maze's fields come
// "level", "settings" and "entities": the player, its exit arrow, the
// guards, hostages and pickups in the order they were created, then the
// props room by room, each as {"kind", "template", "tile": [column, row] or
// null, "position": [x, y, z], "active"}. `seed` is the maze's seed.
std::string LevelToJson(const Grid& grid, const LevelController& level, int levelNumber,
                        const std::string& settingsName, std::uint64_t seed);

}  // namespace game
