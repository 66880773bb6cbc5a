/*
 * Turns the arena's JSON file into an ArenaData, field by field, with each value's allowed range
 * given where it is read. The layout's rows of text become one flat list of rooms with grid
 * positions. That list is checked only once it is complete, because whether an entrance or exit is
 * well placed depends on its neighbours.
 */
#include "game/data/ArenaData.hpp"

#include <set>
#include <utility>

#include "game/data/AssetFolder.hpp"
#include "game/data/LevelSettingsLoader.hpp"

namespace game {

namespace {

constexpr const char* kMarks = "a text of room marks E, X, B, A and . (spaces ignored)";

std::vector<ArenaRoom> ReadLayout(const engine::DataReader& layout) {
  const std::vector<engine::DataReader> lines = layout.Items(2, "a list of at least 2 rows");
  std::vector<ArenaRoom> rooms;
  std::set<std::pair<int, int>> taken;
  int entrances = 0, exits = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = int(lines.size() - 1 - i);
    const engine::DataReader& line = lines[i];
    int column = 0;
    for (const char mark : line.Text(kMarks)) {
      // Skipped before the column advances, so "A B" and "AB" both give columns 0 and 1.
      if (mark == ' ') continue;
      ArenaRoomKind kind = ArenaRoomKind::Border;
      switch (mark) {
        case 'E':
          kind = ArenaRoomKind::Entrance, ++entrances;
          break;
        case 'X':
          kind = ArenaRoomKind::Exit, ++exits;
          break;
        case 'B':
          kind = ArenaRoomKind::Border;
          break;
        case 'A':
          kind = ArenaRoomKind::Arena;
          break;
        case '.':
          // A gap uses up a column without adding a room: "A.B" gives rooms in columns 0 and 2.
          // The `continue` moves on to the next mark, past the code that stores a room.
          ++column;
          continue;
        default:
          line.Fail(kMarks);
      }
      rooms.push_back({column, row, kind});
      taken.insert({column, row});
      ++column;
    }
  }
  // The entrance's pad lies to a room's left, the exit's dock to its right.
  for (const ArenaRoom& r : rooms) {
    // An entrance in column 0 passes, since no room can have column -1.
    if (r.kind == ArenaRoomKind::Entrance && taken.count({r.column - 1, r.row}))
      layout.Fail("entrance rooms (E) with no room to their left");
    if (r.kind == ArenaRoomKind::Exit && taken.count({r.column + 1, r.row}))
      layout.Fail("exit rooms (X) with no room to their right");
  }
  layout.Check(entrances > 0 && exits > 0, "at least one entrance room (E) and one exit room (X)");
  return rooms;
}

}  // namespace

std::string ArenaDataPath() {
  return DataPath("arena/arena.json");
}

ArenaData LoadArenaData(const std::string& path) {
  const engine::DataFile file = engine::DataFile::Open(path);
  const engine::DataReader j = file.Root("a JSON object of arena settings");
  // A new setting must be named in this list as well as read below.
  j.OnlyFields({"npcPrefabs", "enemyPrefabs", "powerUpPrefabs", "npcsPerLevel", "enemiesPerLevel",
                "powerUpsPerLevel", "chanceOfOpenDoorsOnTheMiddle", "chanceOfMissingBorderTiles",
                "layout"});
  ArenaData d;
  d.npcPrefabs = ReadTemplates(j["npcPrefabs"], 1, TemplateRole::Hostage);
  d.enemyPrefabs = ReadTemplates(j["enemyPrefabs"], 1, TemplateRole::Guard);
  d.powerUpPrefabs = ReadTemplates(j["powerUpPrefabs"], 1, TemplateRole::PowerUp);
  d.npcsPerLevel = j["npcsPerLevel"].Int(0, 100);
  d.enemiesPerLevel = j["enemiesPerLevel"].Int(0, 100);
  d.powerUpsPerLevel = j["powerUpsPerLevel"].Int(0, 100);
  d.chanceOfOpenDoorsOnTheMiddle = j["chanceOfOpenDoorsOnTheMiddle"].Number(0, 1);
  d.chanceOfMissingBorderTiles = j["chanceOfMissingBorderTiles"].Number(0, 1);
  d.rooms = ReadLayout(j["layout"]);
  return d;
}

}  // namespace game
