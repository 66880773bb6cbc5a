// Exports a generated maze for designers and tools: a JSON description of
// every room (coordinates as [column, row]) and an SVG picture of the board.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {

class Grid;
class LevelController;

nlohmann::ordered_json MazeToJson(const Grid& grid, const LevelController& level,
                                  std::uint64_t seed);
std::string MazeToSvg(const Grid& grid, const LevelController& level, std::uint64_t seed);

}  // namespace game
