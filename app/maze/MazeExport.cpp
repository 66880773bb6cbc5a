/*
 * Writes a maze as JSON or as an SVG drawing, each appended piece by piece to one string.
 * MazeToJson puts the maze-wide fields first, then one Room per live tile, and ends in "}\n",
 * which LevelToJson cuts off to add its own fields. MazeToSvg takes all its geometry from one
 * SvgBoard and paints in layers, since later SVG elements cover earlier ones: rooms, sides, main
 * path, labels. Both ask SideActive which sides count, so text and picture agree.
 */
#include "app/maze/MazeExport.hpp"

#include <cmath>
#include <iterator>
#include <utility>

#include <fmt/compile.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"

namespace game {

namespace {

// Both texts are written into one string as they go, never held as a tree
// or as pieces. The formats are compiled (FMT_COMPILE): most of the time
// goes to the numbers.
template <class Format, class... Args>
void Put(std::string& out, const Format& format, const Args&... args) {
  fmt::format_to(std::back_inserter(out), format, args...);
}

// The description is compact JSON in the order of its keys; floating-point
// numbers and strings go through nlohmann's own serializer, so the text is
// what dumping a tree of the same values gives.
std::string Number(float v) {
  // The float is widened to double first, so 0.1f comes out as 0.10000000149011612 and 2.0f as
  // 2.0. NaN and infinity, which JSON cannot express, become null.
  return nlohmann::json(v).dump();
}

void Coord(std::string& out, const Tile* t) {
  if (!t) {
    out += "null";
    return;
  }
  Put(out, FMT_COMPILE("[{},{}]"), static_cast<int>(t->coord.x), static_cast<int>(t->coord.y));
}

// A reference without a tile is written as null rather than skipped, so positions in the output
// match those in the list.
void Coords(std::string& out, const std::vector<engine::Ref<Tile>>& list) {
  out += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ',';
    Coord(out, list[i].get());
  }
  out += ']';
}

void Ints(std::string& out, const std::vector<int>& list) {
  Put(out, FMT_COMPILE("[{}]"), fmt::join(list, ","));
}

// Looks at the side's own switch, not the room's: callers that care about erased rooms test the
// room themselves. True also means that t.side(k) is not null, which Sides relies on.
bool SideActive(const Tile& t, int k) {
  const Side* s = t.side(k);
  return s && s->gameObject().activeSelf() && !s->gameObject().destroying();
}

void Room(std::string& out, const Tile& t) {
  out += "{\"coord\":";
  Coord(out, &t);
  const engine::Vec3 p = t.transform().position();
  Put(out, FMT_COMPILE(",\"name\":{},\"position\":[{},{},{}]"),
      nlohmann::json(t.gameObject().name()).dump(), Number(p.x), Number(p.y), Number(p.z));
  Put(out, FMT_COMPILE(",\"active\":{},\"isMainPath\":{},\"isExpanded\":{},\"doors\":"),
      t.gameObject().activeInHierarchy(), t.isMainPath, t.isExpanded);
  Ints(out, t.doors());
  out += ",\"walls\":";
  Ints(out, t.walls());
  out += ",\"sides\":[";
  // Six entries in every case, so a reader can index by side number; a missing side is written as
  // neither door nor active.
  for (int k = 0; k < 6; ++k) {
    const Side* s = t.side(k);
    Put(out, FMT_COMPILE("{}{{\"isDoor\":{},\"active\":{}}}"), k > 0 ? "," : "", s && s->IsDoor(),
        SideActive(t, k));
  }
  out += "]}";
}

}  // namespace

std::string MazeToJson(const Grid& grid, const LevelController& level, std::uint64_t seed) {
  std::string out;
  out.reserve(grid.allTiles.all().size() * 420);  // a room takes about 400 characters
  // Doubled braces print a single one. The seed is written as a full 64-bit integer; a reader that
  // keeps JSON numbers as doubles rounds values above 2^53.
  Put(out, FMT_COMPILE("{{\"columns\":{},\"rows\":{},\"seed\":{},\"entrance\":"),
      grid.allTiles.columns(), grid.allTiles.rows(), seed);
  Coord(out, level._currentEntrance.get());
  out += ",\"exit\":";
  Coord(out, level._currentExit.get());
  out += ",\"mainPath\":";
  Coords(out, grid.mainPath());
  // Pointers, so that the tile lists are not copied. The names are the JSON keys, in output order.
  const std::pair<const char*, const std::vector<engine::Ref<Tile>>*> lists[] = {
      {"_tilesWithoutProps", &level._tilesWithoutProps},
      {"_tilesWithoutEntities", &level._tilesWithoutEntities},
      {"_tilesWithoutEnemies", &level._tilesWithoutEnemies},
      {"_wanderableTiles", &level._wanderableTiles}};
  out += ",\"lists\":{";
  for (std::size_t i = 0; i < std::size(lists); ++i) {
    Put(out, FMT_COMPILE("{}\"{}\":"), i > 0 ? "," : "", lists[i].first);
    Coords(out, *lists[i].second);
  }
  out += "},\"tiles\":[";
  // A flag rather than the index decides the comma, because null tiles are skipped: with the first
  // tile null, an index test would start the array with a comma.
  bool first = true;
  for (const auto& ref : grid.allTiles.all()) {
    const Tile* t = ref.get();
    if (!t) continue;
    if (!first) out += ',';
    first = false;
    Room(out, *t);
  }
  out += "]}\n";
  return out;
}

namespace {

// Board layout before the turn: columns run left to right (entrance at the
// left), rows bottom to top, odd rows shifted half a room to the right.
class SvgBoard {
 public:
  static constexpr float w = 2.08f, dr = 1.8013327f, scale = 24.0f, margin = 40.0f;
  // Centre to corner of a hexagon w wide: 2.08 / 1.73205 is about 1.20089. The row distance dr is
  // 1.5 times that, about 1.80133, so a change of w needs a new dr too.
  const float r = w / std::sqrt(3.0f);

  // The extra half column makes room for the shifted odd rows: 10 columns give 10.5 * 2.08 * 24 +
  // 80 = 604.16. The extra 30 in height ends up at the top, where the caption goes, because Centre
  // measures from the bottom.
  SvgBoard(int columns, int rows)
      : width((float(columns) + 0.5f) * w * scale + 2 * margin),
        height((float(rows - 1) * dr + 2 * r) * scale + 2 * margin + 30.0f) {}

  // Tile (2, 1) lies at x = 40 + (2.08 * 2.5 + 1.04) * 24 = 189.76. The height is subtracted from
  // because SVG's y grows downwards while row 0 belongs at the bottom.
  engine::Vec2 Centre(const Tile& t) const {
    const int i = int(t.coord.x), j = int(t.coord.y);
    const float x = margin + (w * (float(i) + 0.5f * float(j % 2)) + 0.5f * w) * scale;
    const float y = height - margin - (float(j) * dr + r) * scale;
    return engine::Vec2(x, y);
  }
  // Corner k of a room: corners at angles 60k from up, clockwise (SVG y down).
  engine::Vec2 Corner(engine::Vec2 c, int k) const {
    // Corner 0 is straight above the centre by r * scale, about 28.8; corner 1 is 24.96 to the
    // right and 14.4 up.
    const float a = float(k) * 60.0f * engine::kDeg2Rad;
    return engine::Vec2(c.x + std::sin(a) * r * scale, c.y - std::cos(a) * r * scale);
  }

  // Must stay declared after r: members are initialised in declaration order, and height is
  // computed from r.
  const float width, height;
};

void Rooms(std::string& out, const SvgBoard& board, const Grid& grid, const Tile* entrance,
           const Tile* exit) {
  for (const auto& ref : grid.allTiles.all()) {
    const Tile* t = ref.get();
    if (!t) continue;
    const engine::Vec2 c = board.Centre(*t);
    const bool active = t->gameObject().activeInHierarchy();
    // The first match wins, so an entrance or exit that is also on the main path keeps its own
    // colour. A null entrance or exit matches no room.
    const char* fill = t == entrance   ? "#7cc47f"
                       : t == exit     ? "#f0c94a"
                       : t->isMainPath ? "#cfe0f5"
                       : t->isExpanded ? "#e6dcc8"
                                       : "#d6d0c4";
    out += "<polygon points=\"";
    for (int k = 0; k < 6; ++k) {
      const engine::Vec2 p = board.Corner(c, k);
      Put(out, FMT_COMPILE("{:.1f},{:.1f} "), p.x, p.y);
    }
    Put(out, FMT_COMPILE("\" fill=\"{}\" opacity=\"{}\"><title>{}</title></polygon>\n"), fill,
        active ? "1" : "0.18", t->gameObject().name());
  }
}

// Walls and doors: side k spans corners k and k + 1.
void Sides(std::string& out, const SvgBoard& board, const Grid& grid) {
  for (const auto& ref : grid.allTiles.all()) {
    const Tile* t = ref.get();
    // Erased rooms keep their faded polygon from Rooms but get no walls or doors.
    if (!t || !t->gameObject().activeInHierarchy()) continue;
    const engine::Vec2 c = board.Centre(*t);
    for (int k = 0; k < 6; ++k) {
      if (!SideActive(*t, k)) continue;
      // The remainder closes the outline: side 5 runs from corner 5 back to corner 0.
      const engine::Vec2 a = board.Corner(c, k), b = board.Corner(c, (k + 1) % 6);
      if (t->side(k)->IsDoor()) {
        // A door is drawn as two stubs of 30% each with a 40% gap between them: on a side of about
        // 28.8 that is 8.6, 11.5 and 8.6.
        const engine::Vec2 a2 = a + (b - a) * 0.3f, b2 = b + (a - b) * 0.3f;
        Put(out,
            FMT_COMPILE("<path d=\"M{:.1f},{:.1f}L{:.1f},{:.1f}M{:.1f},{:.1f}L{:.1f},{:.1f}\" "
                        "stroke=\"#6b4f36\" stroke-width=\"3\" stroke-linecap=\"round\"/>\n"),
            a.x, a.y, a2.x, a2.y, b2.x, b2.y, b.x, b.y);
      } else {
        Put(out,
            FMT_COMPILE(
                "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#3b3430\" "
                "stroke-width=\"3\" stroke-linecap=\"round\"/>\n"),
            a.x, a.y, b.x, b.y);
      }
    }
  }
}

// The main path through the rooms' centres, and out of the board at both ends.
void MainPath(std::string& out, const SvgBoard& board, const Grid& grid) {
  const auto& main = grid.mainPath();
  if (main.empty()) return;
  // About 30 units from the centre. A room's edge is 24.96 away and the margin is 40, so the ends
  // show just outside the room and still fit the drawing.
  const float reach = SvgBoard::w * SvgBoard::scale * 0.6f;
  out += "<path d=\"";
  for (std::size_t i = 0; i < main.size(); ++i) {
    const engine::Vec2 p = board.Centre(*main[i]);
    if (i == 0) Put(out, FMT_COMPILE("M{:.1f},{:.1f}"), p.x - reach, p.y);
    Put(out, FMT_COMPILE("L{:.1f},{:.1f}"), p.x, p.y);
    // Not an else branch: for a path of one room both end pieces are drawn.
    if (i + 1 == main.size()) Put(out, FMT_COMPILE("L{:.1f},{:.1f}"), p.x + reach, p.y);
  }
  out +=
      "\" fill=\"none\" stroke=\"#2f6fc0\" stroke-width=\"3\" stroke-dasharray=\"6 4\" "
      "stroke-linejoin=\"round\" opacity=\"0.85\"/>\n";
}

}  // namespace

std::string MazeToSvg(const Grid& grid, const LevelController& level, std::uint64_t seed) {
  const int columns = grid.allTiles.columns(), rows = grid.allTiles.rows();
  const SvgBoard board(columns, rows);
  const float width = board.width, height = board.height;
  std::string out;
  out.reserve(grid.allTiles.all().size() * 560);  // a room takes about 530 characters
  Put(out,
      FMT_COMPILE(
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{:.0f}\" height=\"{:.0f}\" "
          "viewBox=\"0 0 "
          "{:.0f} {:.0f}\">\n"
          "<rect width=\"100%\" height=\"100%\" fill=\"#f4f1ea\"/>\n"
          "<text x=\"{}\" y=\"24\" font-family=\"sans-serif\" font-size=\"15\" fill=\"#333\">Maze "
          "{} "
          "columns x {} rows, "
          "seed {} (green: entrance, gold: exit, blue line: main path, faded: erased)</text>\n"),
      width, height, width, height, SvgBoard::margin, columns, rows, seed);
  const Tile* entrance = level._currentEntrance.get();
  const Tile* exit = level._currentExit.get();
  Rooms(out, board, grid, entrance, exit);
  Sides(out, board, grid);
  MainPath(out, board, grid);
  for (const auto& [t, label] : {std::pair{entrance, "IN"}, std::pair{exit, "OUT"}}) {
    if (!t) continue;
    const engine::Vec2 c = board.Centre(*t);
    // SVG places text by its baseline, so the 4 added to y brings the 11-pixel label down to about
    // the middle of the room.
    Put(out,
        FMT_COMPILE("<text x=\"{:.1f}\" y=\"{:.1f}\" font-family=\"sans-serif\" font-size=\"11\" "
                    "font-weight=\"bold\" text-anchor=\"middle\" fill=\"#222\">{}</text>\n"),
        c.x, c.y + 4, label);
  }
  out += "</svg>\n";
  return out;
}

}  // namespace game
