// The level export on a populated generated level.
#include "app/launcher/LevelExport.hpp"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/maze/MazeExport.hpp"
#include "engine/core/Prefab.hpp"
#include "game/data/LevelData.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/prefabs/PickupPrefabs.hpp"
#include "game/prefabs/PropPrefabs.hpp"
#include "tests/support/MazeFixture.hpp"

namespace {

using nlohmann::json;

// Searches the shared catalogue, so the Register calls at the start of the test must run before
// this.
const engine::Prefab* Template(const char* name) {
  return engine::PrefabCatalogue::Find(name);
}

// Brings a tile's coordinates into the form of the JSON "tile" pair, so the two compare directly.
std::array<int, 2> Coord(const game::Tile* t) {
  return {int(t->coord.x), int(t->coord.y)};
}

TEST(LevelExport, TheMazeAsTheMazeToolWritesItThenTheLevelAndEveryEntity) {
  engine::Random::Seed(11);
  game::RegisterCharacterPrefabs();
  game::RegisterPickupPrefabs();
  game::RegisterPropPrefabs();
  hexcape::testing::MazeScene m;
  game::LevelController& level = m.level();
  level.SetDesignerValues(game::LoadLevelData(game::LevelDataPath()));
  // With the 6 by 8 maze generated below this leads to 2 * (48 - 2) = 92 props.
  level._maximumPropsPerTile = 2;
  game::LevelSettings s;
  s.name = "level-07";
  s.npcAmount = 2;
  // One Guard and one Brute make the two guards counted at the end, as npcAmount makes the two
  // hostages and the single Farsight the one pickup.
  s.enemyPreset = {{Template("Guard"), 1}, {Template("Brute"), 1}};
  s.powerUpPreset = {{Template("Farsight"), 1}};
  m.Generate(6, 8, 0.3f);
  level.Init(s, 1);
  m.fixture.Seconds(0.6f);

  const std::string text = game::LevelToJson(m.grid(), level, 7, s.name, 11);
  // The maze part is the maze tool's text itself.
  std::string maze = game::MazeToJson(m.grid(), level, 11);
  // Cuts off the end of the maze text, its closing brace and newline, because the level export
  // goes on with more fields there. What remains must be an exact prefix of the level text.
  maze.resize(maze.size() - 2);
  EXPECT_EQ(text.compare(0, maze.size(), maze), 0);
  ASSERT_EQ(text.back(), '\n');
  // The first newline is also the last character, so the whole export is a single line.
  EXPECT_EQ(text.find('\n'), text.size() - 1);

  const json j = json::parse(text);
  EXPECT_EQ(j["seed"], 11);
  EXPECT_EQ(j["level"], 7);
  EXPECT_EQ(j["settings"], "level-07");

  // Each entity's fields in the order documented.
  const auto ordered = nlohmann::ordered_json::parse(text);
  // ordered_json keeps the keys as they were written. The plain json used above sorts them by name
  // and would hide a changed order.
  for (const auto& e : ordered.at("entities")) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : e.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "template", "tile", "position", "active"}));
  }
  std::map<std::string, int> counts;
  // Rooms already taken by a guard, hostage or pickup; these may not share a room, while props,
  // the player and the arrow are left out of the rule.
  std::set<std::array<int, 2>> entityRooms;
  for (const json& e : j["entities"]) {
    const std::string kind = e["kind"];
    ++counts[kind];
    SCOPED_TRACE(kind + " " + e.dump());
    // ASSERT, because the indexing below relies on three coordinates and on a tile that is an
    // array.
    ASSERT_EQ(e["position"].size(), 3u);
    ASSERT_TRUE(e["tile"].is_array());
    const std::array<int, 2> tile = e["tile"];
    const game::Tile* room = m.at(tile[0], tile[1]);
    // The room named holds the entity: its centre lies under the position.
    const engine::Vec3 c = room->transform().position();
    // The distance is taken over x and z, so height plays no part. An entity may stand off centre,
    // but by less than half of the grid's h.
    EXPECT_LT(std::hypot(c.x - float(e["position"][0]), c.z - float(e["position"][2])),
              0.5f * m.grid().h);
    if (kind == "player" || kind == "exitArrow") {
      EXPECT_EQ(tile, Coord(level._currentEntrance.get()));
      EXPECT_EQ(e["template"], kind == "player" ? "Ninja" : "ExitArrow");
      EXPECT_EQ(e["active"], kind == "player");  // the arrow waits for the last rescue
    } else if (kind == "prop") {
      EXPECT_TRUE(e["template"] == "Crate" || e["template"] == "Barrel" ||
                  e["template"] == "Plant");
    } else {
      // insert reports false in second when the room is already in the set.
      EXPECT_TRUE(entityRooms.insert(tile).second) << "two entities in one room";
      EXPECT_NE(tile, Coord(level._currentEntrance.get()));
      EXPECT_NE(tile, Coord(level._currentExit.get()));
    }
    const std::map<std::string, std::set<std::string>> templates = {
        {"guard", {"Guard", "Brute"}}, {"hostage", {"Hostage"}}, {"pickup", {"Farsight"}}};
    // The player, the arrow and the props are not in the map; their templates were checked in the
    // branches above.
    if (templates.count(kind)) {
      EXPECT_EQ(templates.at(kind).count(e["template"]), 1u);
    }
  }
  // operator[] gives 0 for a kind that never appeared, so a missing kind fails the comparison
  // instead of throwing.
  EXPECT_EQ(counts["player"], 1);
  EXPECT_EQ(counts["exitArrow"], 1);
  EXPECT_EQ(counts["guard"], 2);
  EXPECT_EQ(counts["hostage"], 2);
  EXPECT_EQ(counts["pickup"], 1);
  // Two props in every room but the entrance and the exit, trimmed rooms included.
  EXPECT_EQ(counts["prop"], 2 * (m.columns() * m.rows() - 2));
  EXPECT_EQ(level._npcs.size(), 2u);
}

TEST(LevelExport, AnUnpopulatedLevelHasNoEntities) {
  engine::Random::Seed(3);
  hexcape::testing::MazeScene m;
  // Generate lays out the maze, but Init, which populates it, is not called. The entity list is
  // then empty while maze fields are still written. Rows come first in the call, so the 4 is the
  // column count expected below.
  m.Generate(3, 4, 0.3f);
  const json j = json::parse(game::LevelToJson(m.grid(), m.level(), 1, "level-01", 3));
  EXPECT_TRUE(j["entities"].empty());
  EXPECT_EQ(j["columns"], 4);
  EXPECT_EQ(j["settings"], "level-01");
}

}  // namespace
