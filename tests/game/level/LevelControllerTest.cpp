// The level's population on real generated mazes, and the level-wide rules
// the level controller keeps during play.
#include "game/level/LevelController.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/data/LevelData.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/level/ExitArrow.hpp"
#include "game/level/LevelViews.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/prefabs/PickupPrefabs.hpp"
#include "game/prefabs/PropPrefabs.hpp"
#include "tests/support/MazeFixture.hpp"

namespace {

using LogLevel = engine::Log::Level;
using game::LevelSettings;
using game::Tile;
using hexcape::testing::MazeScene;

// One placed character or pickup as Level::Entities reads it back from the scene. The tile is null
// when the entity stands near no room's centre, so a test has to check it before using it.
struct Entity {
  std::string kind;  // guard, hostage, pickup, player
  std::string name;
  const Tile* tile;
};

// Stands in for the camera and records what the level asks of it. Detections keep their order and
// their repeats, so a second camera cut for the same guard would show up as a second entry.
class CameraProbe : public game::CameraRig {
 public:
  engine::GameObject* followed = nullptr;
  std::vector<engine::GameObject*> detections;
  int bossCameras = 0;
  void Init(engine::GameObject& p_player) override { followed = &p_player; }
  void GetDetected(engine::GameObject& p_enemy) override { detections.push_back(&p_enemy); }
  void SetBossCamera() override { ++bossCameras; }
  void StartGame() override {}
  void SetResultsCamera() override {}
  void UpdateFOV(std::int32_t) override {}
};

class CounterProbe : public game::NpcCounter {
 public:
  std::vector<std::pair<int, int>> shown;
  void SetNPCAmount(int p_rescued, int p_total) override { shown.emplace_back(p_rescued, p_total); }

 protected:
  // Takes the singleton slot on waking, which is how the level's counter updates reach `shown`
  // without the test handing the probe over.
  void Awake() override { counterSingleton = this; }
};

// The session as the level hears it: the level's end.
class SessionProbe : public game::LevelEnd {
 public:
  engine::Event<> gameEnd;
  engine::Event<>& GameEndEvent() override { return gameEnd; }

 protected:
  void Awake() override { levelEndSingleton = this; }
};

// Settings that draw guards and pickups at random and leave both pools unset, so guards come from
// the designer's list. The hostage count is passed on as it is.
LevelSettings Random(int guards, int hostages, int pickups) {
  LevelSettings s;
  s.npcAmount = hostages;
  s.randomizeEnemies = true;
  s.rndEnemyAmount = guards;
  s.randomizePowerUps = true;
  s.rndPowerUpAmount = pickups;
  return s;
}

// A generated maze with the game's level controller values and templates.
struct Level {
  // Templates are registered before anything looks them up by name. The props value is written
  // after SetDesignerValues so that the argument, not the loaded data, has the last word.
  explicit Level(float propsPerTile = 1) {
    game::RegisterCharacterPrefabs();
    game::RegisterPickupPrefabs();
    game::RegisterPropPrefabs();
    const game::LevelData data = game::LoadLevelData(game::LevelDataPath());
    level().SetDesignerValues(data);
    level()._maximumPropsPerTile = propsPerTile;
    engine::Scene::Batch batch(m.scene());
    camera = &m.scene().CreateObject("Camera").AddComponent<CameraProbe>();
    counter = &m.scene().CreateObject("Counter").AddComponent<CounterProbe>();
    session = &m.scene().CreateObject("Session").AddComponent<SessionProbe>();
    // The camera is handed to the level directly, while the counter and the session put themselves
    // in their singleton slots when they wake.
    level().cameraController = camera;
  }
  // Generates a rows x columns maze, inits the level and waits for the population.
  void Populate(const LevelSettings& s, int rows, int columns, float chance = 0.3f) {
    // The maze has to exist before Init, since the population is placed on its rooms. The 0.6
    // seconds then outlast the half second the level waits before it places anything.
    m.Generate(rows, columns, chance);
    level().Init(s, 0);
    m.fixture.Seconds(0.6f);
  }
  game::LevelController& level() { return m.level(); }

  // The room whose centre is under `p`.
  const Tile* RoomAt(engine::Vec3 p) {
    for (const auto& t : m.grid().allTiles.all()) {
      const engine::Vec3 c = t->transform().position();
      // Height is ignored and the horizontal distance must stay below 0.3. An entity 0.2 off on
      // both axes is 0.28 away and still matches; one at 0.3 and 0.1 is 0.32 away and does not.
      if (std::hypot(c.x - p.x, c.z - p.z) < 0.3f) return t.get();
    }
    return nullptr;
  }
  // Rebuilds the list from the scene at each call, so it shows the state at that moment.
  // Characters come first, then pickups.
  std::vector<Entity> Entities() {
    std::vector<Entity> out;
    for (auto* rig : m.fixture.scenes.scene().FindObjectsOfType<game::CharacterRig>(true)) {
      const engine::GameObject& o = rig->gameObject();
      // The kind is told by the controller, not the name. A rig with neither a player nor a
      // hostage controller counts as a guard, so a new kind of character would be counted as a
      // guard until it gets its own branch here.
      const std::string kind = o.GetComponent<game::PlayerController>()            ? "player"
                               : o.GetComponent<game::HostageMovementController>() ? "hostage"
                                                                                   : "guard";
      out.push_back({kind, o.name(), RoomAt(o.transform().position())});
    }
    for (auto* c : m.fixture.scenes.scene().FindObjectsOfType<engine::SphereCollider>(true)) {
      // Other objects may carry sphere colliders too, so the tag decides what is a pickup.
      if (c->gameObject().CompareTag("PowerUp"))
        out.push_back(
            {"pickup", c->gameObject().name(), RoomAt(c->gameObject().transform().position())});
    }
    return out;
  }
  int Count(const std::string& kind) {
    int n = 0;
    for (const Entity& e : Entities()) n += e.kind == kind;
    return n;
  }
  static int Props(const Tile& t) { return t._propHolder->transform().childCount(); }

  MazeScene m;
  // Plain pointers to components that live in the scene held by `m`; they are good only as long as
  // this Level is.
  CameraProbe* camera = nullptr;
  CounterProbe* counter = nullptr;
  SessionProbe* session = nullptr;
};

// Looks for the very same room object, not for one with equal contents. A null `t` would match an
// empty reference in the list.
bool Holds(const std::vector<engine::Ref<Tile>>& list, const Tile* t) {
  for (const auto& r : list)
    if (r.get() == t) return true;
  return false;
}

TEST(LevelPopulation, EntitiesKeepToTheirRoomsOnRealMazes) {
  struct Case {
    std::uint64_t seed;
    int rows, columns;
  };
  // The boards grow from 5 x 8, 40 cells, to 20 x 20, 400 cells. Each seed is set before the maze
  // is generated, so a failing case can be repeated by its number.
  for (const Case c : {Case{1, 5, 8}, Case{2, 6, 14}, Case{3, 10, 10}, Case{4, 20, 20}}) {
    SCOPED_TRACE(c.seed);
    engine::Random::Seed(c.seed);
    Level l;
    // Taken before the population: which rooms the expansion reached off the path.
    engine::Log::Capture log;
    l.Populate(Random(4, 3, 2), c.rows, c.columns);
    const Tile* entrance = l.level()._currentEntrance.get();
    const Tile* exit = l.level()._currentExit.get();

    // Wandering guards hold the rooms they walk to out of the pool.
    std::set<const Tile*> wandering;
    // A guard's next room is taken out of the wanderable list while the guard holds it. A hostage
    // or pickup may stand in such a room, so these rooms are gathered here to keep the membership
    // check below from failing on them.
    for (const engine::Transform* root : l.m.scene().roots())
      if (auto* g = root->gameObject().GetComponent<game::EnemyMovementController>())
        if (g->nextWanderTile()) wandering.insert(g->nextWanderTile());
    std::set<const Tile*> taken;
    for (const Entity& e : l.Entities()) {
      SCOPED_TRACE(e.kind);
      ASSERT_NE(e.tile, nullptr) << e.name << " stands in no room";
      // The player is the one entity meant to stand on the entrance, so it skips the checks that
      // keep the others off it.
      if (e.kind == "player") {
        EXPECT_EQ(e.tile, entrance);
        continue;
      }
      EXPECT_NE(e.tile, entrance);
      EXPECT_NE(e.tile, exit);
      EXPECT_TRUE(e.tile->gameObject().activeInHierarchy()) << "a trimmed room";
      // Inserting into a set reports false for a room already in it, which is how two entities in
      // one room are caught.
      EXPECT_TRUE(taken.insert(e.tile).second) << "two entities in " << e.tile->gameObject().name();
      if (e.kind == "guard") {
        // Guards belong in rooms the expansion added off the main path, and such a room is kept
        // from the wander list. Hostages and pickups are held to the opposite rule: their room
        // must be one guards can walk to.
        EXPECT_TRUE(e.tile->isExpanded && !e.tile->isMainPath) << e.tile->gameObject().name();
        EXPECT_FALSE(Holds(l.level()._wanderableTiles, e.tile)) << "a guard's room to wander to";
      } else {
        EXPECT_TRUE(Holds(l.level()._wanderableTiles, e.tile) || wandering.count(e.tile)) << e.kind;
      }
      EXPECT_FALSE(Holds(l.level()._tilesWithoutEntities, e.tile));
      EXPECT_FALSE(Holds(l.level()._tilesWithoutEnemies, e.tile));
    }
    EXPECT_EQ(l.Count("player"), 1);
    EXPECT_EQ(l.Count("hostage"), 3);
    EXPECT_EQ(l.Count("pickup"), 2);
    // Guards go missing only when the off-path rooms run out, two lines each.
    const int guards = l.Count("guard");
    // Each guard that found no room logs this line and one more. With three of four placed, that
    // is one line of this text and two errors in all; with all four placed, the log must hold no
    // error.
    EXPECT_EQ(log.Count(LogLevel::Error, "Tried to spawn an entity on a invalid position"),
              4 - guards);
    EXPECT_EQ(log.errors(), 2 * (4 - guards));
    // Boards of at least 100 cells, the 10 x 10 and the 20 x 20, are expected to have off-path
    // rooms enough for all four guards.
    if (c.rows * c.columns >= 100) {
      EXPECT_EQ(guards, 4);
    }
    // Props in every room but the entrance and the exit, trimmed ones included.
    EXPECT_EQ(Level::Props(*entrance), 0);
    EXPECT_EQ(Level::Props(*exit), 0);
    // This walks the whole grid and not the level's own lists, so rooms that were trimmed away are
    // checked too. One prop is the count because Level is built with its default of one per tile.
    for (const auto& t : l.m.grid().allTiles.all()) {
      if (t.get() == entrance || t.get() == exit) continue;
      EXPECT_EQ(Level::Props(*t), 1) << t->gameObject().name();
    }
    EXPECT_EQ(l.level()._npcs.size(), 3u);
  }
}

TEST(LevelPopulation, NothingIsPlacedBeforeHalfASecondAfterInit) {
  engine::Random::Seed(5);
  Level l;
  l.m.Generate(5, 8, 0.3f);
  l.level().Init(Random(1, 1, 1), 0);
  // The two waits stop at 0.45 and 0.55 seconds, on either side of the half second. The first must
  // find the scene without characters or pickups and the second must find it filled.
  l.m.fixture.Seconds(0.45f);
  EXPECT_TRUE(l.Entities().empty());
  EXPECT_FALSE(l.level().player);
  l.m.fixture.Seconds(0.1f);
  // One guard, one hostage and one pickup were asked for, and the player makes four.
  EXPECT_EQ(l.Entities().size(), 4u);
}

TEST(LevelPopulation, AShortMazeLosesPickupsFirstThenHostagesWithTwoLinesEach) {
  engine::Random::Seed(6);
  Level l;
  engine::Log::Capture log;
  // A 2 x 3 board has at most four rooms between the entrance and the exit.
  l.Populate(Random(0, 3, 5), 2, 3, 0.0f);
  // With all six rooms there are four to place on: three hostages take theirs, one pickup gets the
  // last, and 8 - 4 = 4 entities go missing with eight error lines. With only two rooms left, two
  // hostages stand, no pickup does, and six go missing.
  const int rooms = int(l.m.grid().allTiles.all().size()) - 2;
  ASSERT_LT(rooms, 8);
  EXPECT_EQ(l.Count("hostage"), std::min(3, rooms));
  EXPECT_EQ(l.Count("pickup"), std::max(0, rooms - 3));
  const int missing = 8 - rooms;
  EXPECT_EQ(log.Count(LogLevel::Error, "Tried to spawn an entity on a invalid position"), missing);
  EXPECT_EQ(log.errors(), 2 * missing);
  EXPECT_TRUE(l.level()._tilesWithoutEntities.empty());
}

TEST(LevelPopulation, PresetsPoolsAndTheDesignersLists) {
  const auto find = [](std::string_view name) { return engine::PrefabCatalogue::Find(name); };
  // The settings are built by a function and not stored as values, so the templates are looked up
  // only after Level's constructor has registered them.
  struct Case {
    const char* what;
    LevelSettings (*settings)(const engine::Prefab* (*find)(std::string_view));
    std::map<std::string, int> expected;  // guard and pickup names: count
  };
  const Case cases[] = {
      {"presets in order, none for 0 or less",
       [](auto find) {
         LevelSettings s;
         // The first two entries have counts of 0 and -2 and must add nothing. The third names
         // Boss again with 2, so exactly two guards are expected and no Guard among them.
         s.enemyPreset = {{find("Boss"), 0}, {find("Guard"), -2}, {find("Boss"), 2}};
         s.powerUpPreset = {{find("Smasher"), 1}};
         return s;
       },
       {{"Boss", 2}, {"Smasher", 1}}},
      {"a pool replaces the designer's lists",
       [](auto find) {
         LevelSettings s = Random(2, 0, 3);
         s.rndEnemyPool = {find("Boss")};
         s.rndPowerUpPool = {find("Phantom")};
         return s;
       },
       {{"Boss", 2}, {"Phantom", 3}}},
      {"an empty pool draws from the designer's guards",
       [](auto) { return Random(3, 0, 0); },
       {{"Sentry", 3}}},
      {"no presets, no guards and no pickups", [](auto) { return LevelSettings{}; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Random::Seed(7);
    Level l;
    // With a single template in the designer's list the random draw has one possible outcome, so
    // the expected names are certain. In the pool case no Sentry may turn up, which shows that the
    // pool replaced this list.
    l.level()._enemyPrefabs = {find("Sentry")};  // the designer's guards
    // The plus turns the lambda, which captures nothing, into the plain function pointer that
    // `settings` takes.
    l.Populate(c.settings(+find), 10, 10);
    std::map<std::string, int> found;
    for (const Entity& e : l.Entities())
      if (e.kind == "guard" || e.kind == "pickup") ++found[e.name];
    EXPECT_EQ(found, c.expected);
  }
}

TEST(LevelPopulation, PropsPerRoomRoundUpAndTurnInSixtyDegreeSteps) {
  // Fractions round up: 2.5 gives three props and 0.2 still gives one, while 0 gives none.
  for (const auto& [perTile, expected] : {std::pair{2.5f, 3}, {0.0f, 0}, {1.0f, 1}, {0.2f, 1}}) {
    SCOPED_TRACE(perTile);
    engine::Random::Seed(9);
    Level l(perTile);
    l.Populate(Random(0, 0, 0), 4, 6);
    for (const auto& ref : l.level()._tilesWithoutProps) {
      const engine::Transform& holder = ref->_propHolder->transform();
      ASSERT_EQ(holder.childCount(), expected);
      // Neighbours are compared from the second prop on, so holders with one prop or none pass
      // without an angle check.
      for (int i = 1; i < holder.childCount(); ++i) {
        const float a = holder.GetChild(i - 1).localEulerAngles().y;
        const float b = holder.GetChild(i).localEulerAngles().y;
        // Adding 720 keeps the value positive before the remainder is taken, even where the turn
        // passes 360. From 330 to 30 degrees the difference is -300, then 420, and the remainder
        // is 60.
        EXPECT_NEAR(std::fmod(b - a + 720.0f, 360.0f), 60.0f, 0.01f);
      }
    }
  }
}

TEST(LevelPopulation, PickupsAreNamedAfterTheirPowerUpAndTheNavigationMeshComesFirst) {
  engine::Random::Seed(10);
  Level l;
  engine::NavMeshSurface* surface;
  {
    engine::Scene::Batch batch(l.m.scene());
    surface = &l.m.scene()
                   .CreateObject("Navigation", &l.level().transform())
                   .AddComponent<engine::NavMeshSurface>();
    surface->settings.agentRadius = 0.3f;
    surface->settings.cellSize = 0.1f;
  }
  LevelSettings s = Random(0, 0, 0);
  // Random switches drawn pickups on, so that has to be switched off again for the preset below to
  // be used.
  s.randomizePowerUps = false;
  s.powerUpPreset = {{engine::PrefabCatalogue::Find("Smasher"), 2}};
  l.Populate(s, 4, 6);
  // The surface had no mesh settings beyond those above and was never built by the test, so a mesh
  // here means the level built it while populating.
  EXPECT_NE(surface->navMesh(), nullptr);
  std::vector<std::string> names;
  for (const Entity& e : l.Entities())
    if (e.kind == "pickup") names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Smasher", "Smasher"}));
}

TEST(LevelPopulation, ThePlayerStandsAtTheEntranceWithTheArrowHiddenOnIt) {
  engine::Random::Seed(11);
  Level l;
  l.Populate(Random(0, 1, 0), 4, 6);
  game::PlayerController* player = l.level().player.get();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(l.camera->followed, &player->gameObject());
  // Populate passes 0 as Init's second argument, and the player must bear the name of costume 0.
  EXPECT_EQ(player->gameObject().name(), l.level().CostumeName(0));
  engine::GameObject* arrow = l.level()._exitArrow.get();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->transform().parent(), &player->transform());
  EXPECT_FALSE(arrow->activeSelf());
  // The arrow aims at the child named Exit inside the exit room, not at the room itself, so that
  // child must be found under this name.
  EXPECT_EQ(arrow->GetComponent<game::ExitArrow>()->_target.get(),
            &l.level()._currentExit->transform().Find("Exit")->gameObject());
}

TEST(LevelRules, TheFirstDetectionAloneRaisesTheAlarmAndReachesEveryHostage) {
  engine::Random::Seed(12);
  Level l;
  l.level().player = nullptr;
  l.Populate(Random(2, 2, 0), 6, 8);
  game::PlayerController& player = *l.level().player;
  player._alertSpeedMultiplier = 1.5f;
  // Read before the detection, which scales the speed in place; read afterwards it would already
  // hold the raised value.
  const float base = player._baseSpeed;
  // One hostage is freed before the alarm, to show that those already rescued are alerted as well.
  auto& rescued = *l.level()._npcs[0];
  rescued.FreeHostage();
  engine::GameObject& guard = l.level().gameObject();  // any node stands for the guard
  // The same object is reported twice and then another one. Only the first report may count: one
  // camera cut, and a speed of 1.5 times the base where a repeat would make it 2.25 times.
  l.level().PlayerDetected(guard);
  l.level().PlayerDetected(guard);
  l.level().PlayerDetected(l.camera->gameObject());
  EXPECT_EQ(l.camera->detections, (std::vector<engine::GameObject*>{&guard}));
  EXPECT_FLOAT_EQ(player._baseSpeed, base * 1.5f);
  EXPECT_TRUE(player.isAlerted);
  for (const auto& h : l.level()._npcs) EXPECT_TRUE(h->isAlerted);
}

TEST(LevelRules, TheExitArrowAppearsWhenTheLastHostageIsFreedAndStaysLevel) {
  engine::Random::Seed(13);
  Level l;
  int notified = 0;
  auto sub = game::LevelController::OnNpcRescued.Subscribe([&] { ++notified; });
  l.Populate(Random(0, 3, 0), 6, 8);
  engine::GameObject& arrow = *l.level()._exitArrow;
  ASSERT_EQ(l.level()._npcs.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Checked before each rescue, so the arrow must still be hidden with none, one and two of the
    // three hostages freed.
    EXPECT_FALSE(arrow.activeSelf()) << i;
    l.level()._npcs[std::size_t(i)]->FreeHostage();
    l.level()._npcs[std::size_t(i)]->FreeHostage();  // counted once
  }
  EXPECT_TRUE(arrow.activeSelf());
  EXPECT_EQ(l.level().RescuedNPCs, 3);
  EXPECT_EQ(notified, 3);
  // Six calls to FreeHostage leave three entries, each showing the rescued count after its rescue
  // and the fixed total.
  EXPECT_EQ(l.counter->shown, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(l.level().CalculateLevelRating(), 3);

  // Above and below the exit the arrow points level toward it.
  const engine::Vec3 exit = l.level()._currentExit->transform().Find("Exit")->position();
  for (float height : {4.0f, -3.0f}) {
    l.level().player->transform().SetPosition(l.level()._currentEntrance->transform().position() +
                                              engine::Vec3(0, height, 0));
    // The arrow is a child of the player and has moved with it; one frame lets it turn toward the
    // exit from the new place.
    l.m.fixture.Frames(1);
    const engine::Transform& t = arrow.transform();
    EXPECT_NEAR(t.forward().y, 0.0f, 1e-4f) << height;
    engine::Vec3 toExit = exit - t.position();
    // The exit lies above or below the arrow here, so the height is dropped before the directions
    // are compared. A dot product above 0.9999 allows an error of about 0.8 degrees.
    toExit.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(toExit), t.forward()), 0.9999f) << height;
  }
  // The level's end hides it for good.
  l.session->gameEnd.Invoke();
  EXPECT_FALSE(arrow.activeSelf());
}

TEST(LevelRules, WithoutHostagesOrWithOneMissingTheArrowNeverShows) {
  for (int hostages : {0, 5}) {  // a 2 x 3 board has four rooms to give
    SCOPED_TRACE(hostages);
    engine::Random::Seed(14);
    Level l;
    engine::Log::Capture log;
    l.Populate(Random(0, hostages, 0), 2, 3, 0.0f);
    // With five asked for and at most four placed, freeing every hostage there is still leaves the
    // total unreached, so the arrow must stay hidden. With none asked for the loop does nothing
    // and the rating is already full.
    for (const auto& h : l.level()._npcs) h->FreeHostage();
    if (hostages == 0)
      EXPECT_EQ(l.level().CalculateLevelRating(), 3);
    else
      ASSERT_LT(int(l.level()._npcs.size()), hostages);
    EXPECT_FALSE(l.level()._exitArrow->activeSelf());
  }
}

TEST(LevelRules, TheRatingIsTheShareOfHostagesRescuedInThirdsRoundedDown) {
  // Row n is for n + 1 hostages and the column is how many are rescued. Of four hostages, three
  // rescued make 9 / 4 = 2.25, so 2; of five, two make 6 / 5 = 1.2, so 1. Exact shares must not
  // slip below: two of six is 1.
  const std::vector<std::vector<int>> table = {
      {0, 3}, {0, 1, 3}, {0, 1, 2, 3}, {0, 0, 1, 2, 3}, {0, 0, 1, 1, 2, 3}, {0, 0, 1, 1, 2, 2, 3}};
  hexcape::testing::SceneFixture f;
  game::LevelController* level;
  {
    engine::Scene::Batch batch(f.scene());
    level = &f.scene().CreateObject("Level").AddComponent<game::LevelController>();
  }
  for (std::size_t n = 0; n < table.size(); ++n) {
    // The rating needs only these two fields, so they are set by hand on a level that was never
    // initialised and has no maze.
    level->_npcsPerLevel = float(n + 1);
    for (std::size_t rescued = 0; rescued < table[n].size(); ++rescued) {
      level->RescuedNPCs = int(rescued);
      EXPECT_EQ(level->CalculateLevelRating(), table[n][rescued]) << n + 1 << " " << rescued;
    }
  }
  // No hostages would make the share 0 / 0, so this case has its own answer, the full rating.
  level->_npcsPerLevel = 0;
  level->RescuedNPCs = 0;
  EXPECT_EQ(level->CalculateLevelRating(), 3);
}

TEST(LevelRules, WanderingGuardsReserveAndFreeRooms) {
  engine::Random::Seed(15);
  Level l;
  l.Populate(Random(0, 0, 0), 4, 6);
  auto& list = l.level()._wanderableTiles;
  const std::size_t size = list.size();
  Tile* reserved = l.level().GetRandomAvailableTile();
  ASSERT_NE(reserved, nullptr);
  EXPECT_FALSE(Holds(list, reserved));
  EXPECT_EQ(list.size(), size - 1);
  l.level().FreeUnavailableTile(*reserved);
  // A freed room goes to the end of the list, where it can be drawn again.
  EXPECT_EQ(list.back().get(), reserved);
  while (!list.empty()) l.level().GetRandomAvailableTile();
  // Each call above took one room out, which is what ends the loop. With none left the result is
  // null, so callers must be ready for it.
  EXPECT_EQ(l.level().GetRandomAvailableTile(), nullptr);
}

TEST(LevelRules, CostumesAndTheBossCamera) {
  Level l;
  const int skins = l.level().NumberOfSkins();
  // The next line asks for the last costume, skins - 1, and this makes sure it is a different one
  // from costume 0. Asking for `skins` itself is one past the end.
  ASSERT_GT(skins, 1);
  EXPECT_EQ(l.level().CostumeName(skins - 1), game::PlayerSkinPrefab(skins - 1));
  EXPECT_EQ(l.level().CostumeName(skins), "");
  l.level().BeginBossFight();
  EXPECT_EQ(l.camera->bossCameras, 1);
}

}  // namespace
