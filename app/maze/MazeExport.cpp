#include "app/maze/MazeExport.hpp"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"

namespace game {

namespace {

using json = nlohmann::ordered_json;

json Coord(const Tile* t) {
  if (!t) return nullptr;
  return json::array({static_cast<int>(t->coord.x), static_cast<int>(t->coord.y)});
}

json Coords(const std::vector<engine::Ref<Tile>>& list) {
  json out = json::array();
  for (const auto& t : list) out.push_back(Coord(t.get()));
  return out;
}

bool SideActive(const Tile& t, int k) {
  const Side* s = t.side(k);
  return s && s->gameObject().activeSelf() && !s->gameObject().destroying();
}

}  // namespace

json MazeToJson(const Grid& grid, const LevelController& level, std::uint64_t seed) {
  json tiles = json::array();
  for (const auto& ref : grid.allTiles.all()) {
    const Tile* t = ref.get();
    if (!t) continue;
    const engine::Vec3 p = t->transform().position();
    json sides = json::array();
    for (int k = 0; k < 6; ++k) {
      const Side* s = t->side(k);
      sides.push_back({{"isDoor", s && s->IsDoor()}, {"active", SideActive(*t, k)}});
    }
    tiles.push_back({{"coord", Coord(t)},
                     {"name", t->gameObject().name()},
                     {"position", {p.x, p.y, p.z}},
                     {"active", t->gameObject().activeInHierarchy()},
                     {"isMainPath", t->isMainPath},
                     {"isExpanded", t->isExpanded},
                     {"doors", t->doors()},
                     {"walls", t->walls()},
                     {"sides", std::move(sides)}});
  }
  return {{"columns", grid.allTiles.columns()},
          {"rows", grid.allTiles.rows()},
          {"seed", seed},
          {"entrance", Coord(level._currentEntrance.get())},
          {"exit", Coord(level._currentExit.get())},
          {"mainPath", Coords(grid.mainPath())},
          {"lists",
           {{"_tilesWithoutProps", Coords(level._tilesWithoutProps)},
            {"_tilesWithoutEntities", Coords(level._tilesWithoutEntities)},
            {"_tilesWithoutEnemies", Coords(level._tilesWithoutEnemies)},
            {"_wanderableTiles", Coords(level._wanderableTiles)}}},
          {"tiles", std::move(tiles)}};
}

namespace {

// Board layout before the turn: columns run left to right (entrance at the
// left), rows bottom to top, odd rows shifted half a room to the right.
class SvgBoard {
 public:
  static constexpr float w = 2.08f, dr = 1.8013327f, scale = 24.0f, margin = 40.0f;
  const float r = w / std::sqrt(3.0f);

  SvgBoard(int columns, int rows)
      : width((float(columns) + 0.5f) * w * scale + 2 * margin),
        height((float(rows - 1) * dr + 2 * r) * scale + 2 * margin + 30.0f) {}

  engine::Vec2 Centre(const Tile& t) const {
    const int i = int(t.coord.x), j = int(t.coord.y);
    const float x = margin + (w * (float(i) + 0.5f * float(j % 2)) + 0.5f * w) * scale;
    const float y = height - margin - (float(j) * dr + r) * scale;
    return engine::Vec2(x, y);
  }
  // Corner k of a room: corners at angles 60k from up, clockwise (SVG y down).
  engine::Vec2 Corner(engine::Vec2 c, int k) const {
    const float a = float(k) * 60.0f * engine::kDeg2Rad;
    return engine::Vec2(c.x + std::sin(a) * r * scale, c.y - std::cos(a) * r * scale);
  }

  const float width, height;
};

std::string Rooms(const SvgBoard& board, const Grid& grid, const Tile* entrance, const Tile* exit) {
  std::string out;
  for (const auto& ref : grid.allTiles.all()) {
    const Tile* t = ref.get();
    if (!t) continue;
    const engine::Vec2 c = board.Centre(*t);
    const bool active = t->gameObject().activeInHierarchy();
    const char* fill = t == entrance   ? "#7cc47f"
                       : t == exit     ? "#f0c94a"
                       : t->isMainPath ? "#cfe0f5"
                       : t->isExpanded ? "#e6dcc8"
                                       : "#d6d0c4";
    std::string points;
    for (int k = 0; k < 6; ++k) {
      const engine::Vec2 p = board.Corner(c, k);
      points += fmt::format("{:.1f},{:.1f} ", p.x, p.y);
    }
    out += fmt::format(
        "<polygon points=\"{}\" fill=\"{}\" opacity=\"{}\"><title>{}</title></polygon>\n", points,
        fill, active ? "1" : "0.18", t->gameObject().name());
  }
  return out;
}

// Walls and doors: side k spans corners k and k + 1.
std::string Sides(const SvgBoard& board, const Grid& grid) {
  std::string out;
  for (const auto& ref : grid.allTiles.all()) {
    const Tile* t = ref.get();
    if (!t || !t->gameObject().activeInHierarchy()) continue;
    const engine::Vec2 c = board.Centre(*t);
    for (int k = 0; k < 6; ++k) {
      if (!SideActive(*t, k)) continue;
      const engine::Vec2 a = board.Corner(c, k), b = board.Corner(c, (k + 1) % 6);
      if (t->side(k)->IsDoor()) {
        const engine::Vec2 a2 = a + (b - a) * 0.3f, b2 = b + (a - b) * 0.3f;
        out += fmt::format(
            "<path d=\"M{:.1f},{:.1f}L{:.1f},{:.1f}M{:.1f},{:.1f}L{:.1f},{:.1f}\" "
            "stroke=\"#6b4f36\" "
            "stroke-width=\"3\" stroke-linecap=\"round\"/>\n",
            a.x, a.y, a2.x, a2.y, b2.x, b2.y, b.x, b.y);
      } else {
        out += fmt::format(
            "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#3b3430\" "
            "stroke-width=\"3\" "
            "stroke-linecap=\"round\"/>\n",
            a.x, a.y, b.x, b.y);
      }
    }
  }
  return out;
}

// The main path through the rooms' centres, and out of the board at both ends.
std::string MainPath(const SvgBoard& board, const Grid& grid) {
  const float w = SvgBoard::w, scale = SvgBoard::scale;
  std::string path;
  const auto& main = grid.mainPath();
  for (std::size_t i = 0; i < main.size(); ++i) {
    const engine::Vec2 p = board.Centre(*main[i]);
    if (i == 0) path += fmt::format("M{:.1f},{:.1f}", p.x - w * scale * 0.6f, p.y);
    path += fmt::format("L{:.1f},{:.1f}", p.x, p.y);
    if (i + 1 == main.size()) path += fmt::format("L{:.1f},{:.1f}", p.x + w * scale * 0.6f, p.y);
  }
  if (path.empty()) return {};
  return fmt::format(
      "<path d=\"{}\" fill=\"none\" stroke=\"#2f6fc0\" stroke-width=\"3\" stroke-dasharray=\"6 "
      "4\" "
      "stroke-linejoin=\"round\" opacity=\"0.85\"/>\n",
      path);
}

}  // namespace

std::string MazeToSvg(const Grid& grid, const LevelController& level, std::uint64_t seed) {
  const int columns = grid.allTiles.columns(), rows = grid.allTiles.rows();
  const SvgBoard board(columns, rows);
  const float width = board.width, height = board.height;
  std::string out = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{:.0f}\" height=\"{:.0f}\" viewBox=\"0 0 "
      "{:.0f} {:.0f}\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"#f4f1ea\"/>\n"
      "<text x=\"{}\" y=\"24\" font-family=\"sans-serif\" font-size=\"15\" fill=\"#333\">Maze {} "
      "columns x {} rows, "
      "seed {} (green: entrance, gold: exit, blue line: main path, faded: erased)</text>\n",
      width, height, width, height, SvgBoard::margin, columns, rows, seed);
  const Tile* entrance = level._currentEntrance.get();
  const Tile* exit = level._currentExit.get();
  out += Rooms(board, grid, entrance, exit);
  out += Sides(board, grid);
  out += MainPath(board, grid);
  for (const auto& [t, label] : {std::pair{entrance, "IN"}, std::pair{exit, "OUT"}}) {
    if (!t) continue;
    const engine::Vec2 c = board.Centre(*t);
    out += fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-family=\"sans-serif\" font-size=\"11\" "
        "font-weight=\"bold\" "
        "text-anchor=\"middle\" fill=\"#222\">{}</text>\n",
        c.x, c.y + 4, label);
  }
  out += "</svg>\n";
  return out;
}

}  // namespace game
