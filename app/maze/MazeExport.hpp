// Exports a generated maze for designers and tools: a JSON description of
// every room (coordinates as [column, row]) and an SVG picture of the board.
#pragma once

#include <cstdint>
#include <string>

namespace game {

class Grid;
class LevelController;

// One line of compact JSON, with its newline.
std::string MazeToJson(const Grid& grid, const LevelController& level, std::uint64_t seed);
std::string MazeToSvg(const Grid& grid, const LevelController& level, std::uint64_t seed);

}  // namespace game
