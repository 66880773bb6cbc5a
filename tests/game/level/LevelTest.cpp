// The arena level builder on a handful of rooms laid out by hand, apart from
// each other: what it removes, where it places, how it reserves rooms and
// finds the room under a point, and when the mesh and the camera follow.
#include "game/level/Level.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/physics/Collider.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/LevelViews.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/prefabs/MazePrefabs.hpp"
#include "game/prefabs/PickupPrefabs.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Vec3;
using game::Tile;

// Stands in for the camera. Init and SetFollowTarget are kept apart so a test can tell which of
// the two calls arrived, and detections are only counted because the arena is expected to make no
// camera cut.
class CameraProbe : public game::CameraRig {
 public:
  engine::GameObject* initialised = nullptr;
  engine::GameObject* followed = nullptr;
  void Init(engine::GameObject& p_player) override { initialised = &p_player; }
  void SetFollowTarget(engine::GameObject* p_target) override { followed = p_target; }
  void GetDetected(engine::GameObject&) override { ++detections; }
  void SetBossCamera() override {}
  void StartGame() override {}
  void SetResultsCamera() override {}
  void UpdateFOV(std::int32_t) override {}
  int detections = 0;
};

// How many rooms under each parent, and the builder's values.
struct Layout {
  int borders = 2, entrances = 2, exits = 2, arena = 2;
  int hostages = 0, guards = 0, pickups = 0;
  float missing = 0;
  float open = 0.5f;
};

// Looks up a registered template by name. The catalogue must be filled first, which Build does
// with its three register calls before it uses any template.
const engine::Prefab& Template(const char* name) {
  const engine::Prefab* p = engine::PrefabCatalogue::Find(name);
  EXPECT_NE(p, nullptr) << name;
  return *p;
}

// The builder with its rooms 4 units apart in a row, its camera probe and
// its navigation surface among its children; run until `seconds` passed.
struct Arena {
  // The layout is captured by value, but `this` is captured too, because Build writes the level
  // and camera pointers of this very object.
  explicit Arena(const Layout& l, float seconds = 0.1f)
      : fixture([this, l](engine::Scene& s) { Build(s, l); }) {
    fixture.Seconds(seconds);
  }
  void Build(engine::Scene& s, const Layout& l) {
    game::RegisterMazePrefabs(game::DefaultMazeContent());
    game::RegisterCharacterPrefabs();
    game::RegisterPickupPrefabs();
    level = &s.CreateObject("Level").AddComponent<game::Level>();
    // One counter runs through all four parents, so no two rooms overlap. With the default layout
    // the borders stand at x = 0 and 4, the entrances at 8 and 12, the exits at 16 and 20 and the
    // arena at 24 and 28.
    int x = 0;
    const auto parent = [&](const char* name, int rooms) {
      engine::GameObject& p = s.CreateObject(name, &level->transform());
      for (int i = 0; i < rooms; ++i, ++x)
        s.Instantiate(Template("MazeRoom"), &p.transform())
            .transform()
            .SetLocalPosition({4.0f * float(x), 0, 0});
      return engine::Ref<engine::GameObject>(p);
    };
    level->_borders = parent("Borders", l.borders);
    level->_entranceBorder = parent("EntranceBorder", l.entrances);
    level->_exitBorder = parent("ExitBorder", l.exits);
    level->_arena = parent("Arena", l.arena);
    camera = &s.CreateObject("Camera", &level->transform()).AddComponent<CameraProbe>();
    auto& surface =
        s.CreateObject("Navigation", &level->transform()).AddComponent<engine::NavMeshSurface>();
    surface.settings.agentRadius = 0.3f;
    surface.settings.cellSize = 0.1f;
    surface.settings.agentHeight = 1.6f;
    // These fields are bit masks while the settings hold layer numbers, hence the shift: layer 3
    // would become 8. Passing the plain number would select other layers.
    surface.settings.walkableLayers = 1u << game::DefaultMazeContent().settings.floorLayer;
    surface.settings.obstacleLayers = 1u << game::DefaultMazeContent().settings.wallLayer;
    // Each list below holds a single template, so whatever the random draw, the kind and name of
    // what is placed are known beforehand.
    level->_playerPrefab = &Template("Runner");
    level->_npcPrefabs = {&Template("Hostage")};
    level->_enemyPrefabs = {&Template("Brute")};
    level->_powerUpPrefabs = {&Template("Phantom")};
    level->_tileLayer = 1u << game::DefaultMazeContent().settings.floorLayer;
    level->_npcsPerLevel = l.hostages;
    level->_enemiesPerLevel = l.guards;
    level->_powerUpsPerLevel = l.pickups;
    level->_chanceOfMissingBorderTiles = l.missing;
    level->_chanceOfOpenDoorsOnTheMiddle = l.open;
  }
  // Turns the level's references into plain pointers in the same order, so two lists can be
  // compared with one ==, order included.
  static std::vector<Tile*> Rooms(const game::TileList& list) {
    std::vector<Tile*> out;
    for (const auto& t : list) out.push_back(t.get());
    return out;
  }
  static bool Active(const Tile* t) { return t->gameObject().activeSelf(); }
  std::vector<Tile*> AllRooms() const {
    std::vector<Tile*> all;
    for (const auto* list : {&level->_borderTiles, &level->_possibleEntranceTiles,
                             &level->_possibleExitTiIles, &level->_arenaTiles})
      for (const auto& t : *list) all.push_back(t.get());
    return all;
  }
  // The room whose spawn point is under `p`.
  const Tile* RoomAt(Vec3 p) const {
    for (const Tile* t : AllRooms()) {
      // Measured from the spawn point and not from the room's origin, since that is where
      // characters and pickups are put. Height is ignored, and anything 0.3 or more away belongs
      // to no room.
      const Vec3 c = t->_npcSpawn->transform().position();
      if (std::hypot(c.x - p.x, c.z - p.z) < 0.3f) return t;
    }
    return nullptr;
  }
  // Rooms holding a placed guard, hostage or pickup, with the pickups' names.
  std::vector<const Tile*> Occupied(std::vector<std::string>* pickupNames = nullptr) {
    // Gives one entry for each entity, pickups first, then hostages, then guards. A room appears
    // twice if two share it, and an entity off every room adds a null, so tests can catch both.
    std::vector<const Tile*> out;
    for (auto* c : fixture.scene().FindObjectsOfType<engine::Collider>(true)) {
      // Characters have colliders as well, and only the tag sets the pickups apart.
      if (!c->gameObject().CompareTag("PowerUp")) continue;
      out.push_back(RoomAt(c->gameObject().transform().position()));
      if (pickupNames) pickupNames->push_back(c->gameObject().name());
    }
    for (auto* h : fixture.scene().FindObjectsOfType<game::HostageMovementController>(true))
      out.push_back(RoomAt(h->transform().position()));
    for (auto* g : fixture.scene().FindObjectsOfType<game::EnemyMovementController>(true))
      out.push_back(RoomAt(g->transform().position()));
    return out;
  }

  // Set by Build, which runs as the fixture loads the scene.
  game::Level* level = nullptr;
  CameraProbe* camera = nullptr;
  // Must stay the last member. Build runs while the fixture is being constructed and sets `level`
  // and `camera`; were these declared after it, their null initialisers would run later and wipe
  // the pointers.
  hexcape::testing::SceneFixture fixture;
};

TEST(Level, RemovesBorderAndCandidateRoomsByChanceButNeverTheEntranceOrExit) {
  for (int seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    engine::Random::Seed(std::uint64_t(seed));
    Layout l;
    // A chance of 1 removes every room it applies to, so any room that survives does so by a rule
    // and not by luck.
    l.borders = 3, l.entrances = 3, l.exits = 3, l.missing = 1;
    Arena a(l);
    const game::Level& level = *a.level;
    ASSERT_TRUE(level._currentEntrance && level._currentExit);
    EXPECT_TRUE(level._currentEntrance->isEntrance());
    EXPECT_TRUE(level._currentExit->isExit());
    for (const Tile* t : Arena::Rooms(level._borderTiles)) EXPECT_FALSE(Arena::Active(t));
    // Of the three candidates exactly the chosen one stays active, and the same holds for the
    // exits below.
    for (const Tile* t : Arena::Rooms(level._possibleEntranceTiles))
      EXPECT_EQ(Arena::Active(t), t == level._currentEntrance.get());
    for (const Tile* t : Arena::Rooms(level._possibleExitTiIles))
      EXPECT_EQ(Arena::Active(t), t == level._currentExit.get());
    // The arena rooms stay, and are the only rooms left to place on.
    for (const Tile* t : Arena::Rooms(level._arenaTiles)) EXPECT_TRUE(Arena::Active(t));
    // The chosen entrance and exit are active but must not be in this list, or something could be
    // placed on top of them.
    EXPECT_EQ(Arena::Rooms(level._availableTiles), Arena::Rooms(level._arenaTiles));
  }
  // With no chance every room stays; borders and arena rooms are free, in that order.
  engine::Log::Capture quiet;
  // The default layout has a chance of 0, so nothing is removed and the free list holds two
  // borders and two arena rooms.
  Arena a(Layout{});
  for (const Tile* t : a.AllRooms()) EXPECT_TRUE(Arena::Active(t));
  std::vector<Tile*> free = Arena::Rooms(a.level->_borderTiles);
  for (Tile* t : Arena::Rooms(a.level->_arenaTiles)) free.push_back(t);
  EXPECT_EQ(Arena::Rooms(a.level->_availableTiles), free);
}

TEST(Level, PlacesOnePerFreeRoomNeverOnACandidateAndPickupsKeepTheTemplatesName) {
  for (int seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    engine::Random::Seed(std::uint64_t(seed));
    engine::Log::Capture log;
    // Four free rooms for five entities: the last pickup finds none.
    Layout l;
    // Two borders and two arena rooms face 2 + 1 + 2 = 5 entities. Hostages and guards are served
    // before pickups, so the one left out is a pickup.
    l.hostages = 2, l.guards = 1, l.pickups = 2;
    Arena a(l);
    std::vector<std::string> names;
    const std::vector<const Tile*> occupied = a.Occupied(&names);
    EXPECT_EQ(occupied.size(), 4u);
    // A set drops duplicates, so a smaller size than the list's means a shared room.
    EXPECT_EQ(std::set<const Tile*>(occupied.begin(), occupied.end()).size(), occupied.size())
        << "two entities share a room";
    std::vector<Tile*> placeable = Arena::Rooms(a.level->_borderTiles);
    for (Tile* t : Arena::Rooms(a.level->_arenaTiles)) placeable.push_back(t);
    for (const Tile* t : occupied)
      EXPECT_NE(std::find(placeable.begin(), placeable.end(), t), placeable.end())
          << "an entity off the border and arena rooms";
    // One of the two pickups found a room, and it must bear the plain template name with nothing
    // added.
    EXPECT_EQ(names, std::vector<std::string>{"Phantom"});
    EXPECT_EQ(a.level->_npcs.size(), 2u);
    EXPECT_TRUE(a.level->_availableTiles.empty());
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "no free room left for a pickup"), 1);
    EXPECT_EQ(log.errors(), 1);
  }
}

TEST(Level, AnEmptyRoomListPlacesNothingAndGivesNoRoom) {
  engine::Log::Capture log;
  Layout l;
  // The entrance and exit candidates are still there, but they are not for placing on, so the free
  // list starts out empty.
  l.borders = 0, l.arena = 0, l.hostages = 1, l.guards = 1, l.pickups = 1;
  Arena a(l);
  EXPECT_TRUE(a.Occupied().empty());
  EXPECT_TRUE(a.level->_npcs.empty());
  // The shared start of the message is matched, giving one line each for the hostage, the guard
  // and the pickup.
  EXPECT_EQ(log.Count(engine::Log::Level::Error, "no free room left for"), 3);
  ASSERT_TRUE(a.level->_player) << "the player still stands at the entrance";
  log.Clear();
  // A wandering guard asks every frame: one line until a room comes free.
  EXPECT_EQ(a.level->GetRandomAvailableTile(), nullptr);
  EXPECT_EQ(a.level->GetRandomAvailableTile(), nullptr);
  EXPECT_EQ(a.level->GetTheTileBelowThisPosition({100, 1, 100}), nullptr);
  // Three requests failed, the last through the position lookup, which falls back on reserving a
  // room when no floor is below the point. Together they may log only one line.
  EXPECT_EQ(log.Count(engine::Log::Level::Error, "no free room left to reserve"), 1);
  Tile& entrance = *a.level->_currentEntrance;
  // The entrance was never reserved, yet freeing it adds it to the list, so it is the next room
  // given out. That also ends the silence: the request after it fails again and logs the second
  // line.
  a.level->FreeUnavailableTile(entrance);
  EXPECT_EQ(a.level->GetRandomAvailableTile(), &entrance);
  EXPECT_EQ(a.level->GetRandomAvailableTile(), nullptr);
  EXPECT_EQ(log.Count(engine::Log::Level::Error, "no free room left to reserve"), 2);
}

TEST(Level, TheTileBelowAPointIsTheFloorsRoomElseAReservedFreeRoom) {
  engine::Log::Capture quiet;
  Arena a(Layout{});
  game::Level& level = *a.level;
  const std::vector<Tile*> free = Arena::Rooms(level._availableTiles);
  Tile* arenaRoom = level._arenaTiles[1].get();
  Tile* entrance = level._currentEntrance.get();
  // A room and an offset from its origin; the point to look up is their sum.
  struct Case {
    const Tile* room;
    Vec3 offset;
  };
  // Over a floor (any room's, the entrance's too) it is that room, and the
  // free rooms stay as they were.
  for (const Case& c : {Case{arenaRoom, {0, 1, 0}}, Case{arenaRoom, {0.6f, 9.5f, 0.3f}},
                        Case{entrance, {-0.4f, 2, 0}}}) {
    EXPECT_EQ(level.GetTheTileBelowThisPosition(c.room->transform().position() + c.offset), c.room);
    EXPECT_EQ(Arena::Rooms(level._availableTiles), free);
  }
  // Between the rooms, too high above a floor, or under one: a free room,
  // reserved.
  const Vec3 between = arenaRoom->transform().position() + Vec3(2, 1, 0);
  // The lookup reaches down a limited way: 9.5 above the room still finds its floor in the cases
  // above, while 11 must not. It looks downward only, so a point below the floor finds nothing
  // either.
  const Vec3 high = arenaRoom->transform().position() + Vec3(0, 11, 0);
  const Vec3 under = arenaRoom->transform().position() + Vec3(0, -1, 0);
  std::size_t left = free.size();
  for (const Vec3 p : {between, high, under}) {
    Tile* fallback = level.GetTheTileBelowThisPosition(p);
    ASSERT_NE(fallback, nullptr);
    EXPECT_NE(std::find(free.begin(), free.end(), fallback), free.end());
    const std::vector<Tile*> now = Arena::Rooms(level._availableTiles);
    // Each fallback uses up one room, so the four free ones shrink to three, two and one. The list
    // never runs dry here, which is why null is not expected.
    EXPECT_EQ(now.size(), --left);
    EXPECT_EQ(std::find(now.begin(), now.end(), fallback), now.end());
  }
}

TEST(Level, TheMeshFollowsAfterAFifthOfASecondAndTheCameraAfterTwo) {
  engine::Log::Capture log;
  Layout l;
  l.hostages = 2;
  Arena a(l, 0.1f);
  game::Level& level = *a.level;
  ASSERT_TRUE(level._player);
  EXPECT_FALSE(level.populated());
  // Now 0.25 seconds have passed, just beyond the fifth of a second. At 0.1 the player already
  // stood there, but the level did not yet count as populated.
  a.fixture.Seconds(0.15f);
  EXPECT_TRUE(level.populated());
  const auto* surface = level.GetComponentInChildren<engine::NavMeshSurface>();
  EXPECT_NE(surface->navMesh(), nullptr);
  EXPECT_EQ(log.errors(), 0);
  EXPECT_EQ(a.camera->initialised, nullptr);
  // This brings the total to 2.05 seconds, just past the two after which the camera is given the
  // player. At 0.25 it had not been called.
  a.fixture.Seconds(1.8f);
  EXPECT_EQ(a.camera->followed, &level._player->gameObject());
  EXPECT_EQ(a.camera->initialised, &level._player->gameObject());
}

// Guards and hostages reach the arena's rules as they reach the generated
// level's: a guard's detection alerts the player and every hostage, once,
// with no camera cut; a freed hostage counts towards the rating.
TEST(Level, TheCharactersDetectionsAndRescuesReachIt) {
  engine::Log::Capture quiet;
  Layout l;
  l.hostages = 2, l.guards = 1;
  // Half a second is past the mesh's fifth of a second, so the guard and the hostages are in place
  // and the level is populated before anyone gets a target.
  Arena a(l, 0.5f);
  game::Level& level = *a.level;
  auto* guard = a.fixture.scene().FindObjectOfType<game::EnemyMovementController>();
  ASSERT_NE(guard, nullptr);
  ASSERT_EQ(level._npcs.size(), 2u);
  engine::GameObject& player = level._player->gameObject();
  // Giving a guard the player as its target is what counts as a detection; the test never calls
  // the level's own method.
  guard->SetMovementTarget(&player);
  EXPECT_TRUE(level._playerDetected);
  EXPECT_TRUE(level._player->isAlerted);
  for (const auto& h : level._npcs) EXPECT_TRUE(h->isAlerted);
  EXPECT_EQ(a.camera->detections, 0);

  EXPECT_EQ(level.CalculateLevelRating(), 0);
  // For a hostage the same call means rescue: it starts to follow the player and is counted. One
  // of two makes 3 / 2 = 1.5, rounded down to 1, and both make the full 3.
  level._npcs[0]->SetMovementTarget(&player);
  EXPECT_EQ(level.RescuedNPCs, 1);
  EXPECT_EQ(level.CalculateLevelRating(), 1);
  level._npcs[1]->SetMovementTarget(&player);
  EXPECT_EQ(level.CalculateLevelRating(), 3);
}

}  // namespace
