// The game's own level assets: they load, the ordered levels teach and then
// grow, the endless pool is varied, and every level populates in full on
// generated mazes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Random.hpp"
#include "game/data/LevelData.hpp"
#include "game/data/LevelSettingsLoader.hpp"
#include "game/data/SessionData.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/prefabs/PickupPrefabs.hpp"
#include "game/prefabs/PropPrefabs.hpp"
#include "tests/support/MazeFixture.hpp"
#include "tests/support/PrefabChecks.hpp"

namespace {

using game::LevelSettings;
using Names = std::set<std::string>;

// Level assets and LevelData refer to templates through Prefab pointers, so the prefabs are
// registered before either is loaded.
void RegisterTemplates() {
  game::RegisterCharacterPrefabs();
  game::RegisterPickupPrefabs();
  game::RegisterPropPrefabs();
}

// The parts are loaded in the order they depend on each other: templates first, then the folder of
// assets, then the session, which looks its level names up in that folder. The level lists hold
// pointers to the assets, so a level can be recognised by its address.
struct Shipped {
  Shipped() {
    RegisterTemplates();
    folder = game::LoadLevelFolder(game::LevelFolder());
    session = game::LoadSessionData(game::SessionDataPath(), folder);
    data = game::LoadLevelData(game::LevelDataPath());
  }
  std::map<std::string, std::shared_ptr<const LevelSettings>> folder;
  game::SessionData session;
  game::LevelData data;
};

int Guards(const LevelSettings& s) {
  return int(game::GuardCount(s));
}
int Pickups(const LevelSettings& s) {
  return int(game::PowerUpCount(s));
}
// Rows times columns: a 4 by 5 board has 20 rooms, the most the first three levels may have.
int Rooms(const LevelSettings& s) {
  return int(s.gridSize.x * s.gridSize.y);
}

// The templates a level may place: its presets, or its random pool, or the
// level controller's own list when the pool is empty.
Names Kinds(bool randomize, int rndAmount, const std::vector<const engine::Prefab*>& pool,
            const std::vector<game::EntityPreset>& presets,
            const std::vector<const engine::Prefab*>& fallback) {
  // A set, so the result tells which kinds can occur and not how many objects: a random pool of
  // two templates with an amount of 1 gives two kinds though one object is asked for.
  Names out;
  if (randomize) {
    // A random amount of 0 gives no kinds, whatever the pool holds.
    if (rndAmount > 0)
      for (const auto* p : pool.empty() ? fallback : pool) out.insert(p->name);
    return out;
  }
  for (const auto& p : presets)
    if (p.entityAmount > 0) out.insert(p.entityPrefab->name);
  return out;
}

// Ties the files to the lists: each asset's name is its key in the folder, each is played in at
// least one list, and the ordered list runs level-01, level-02 and on without a gap.
TEST(ShippedLevels, EveryAssetLoadsByItsNameAndIsPlayed) {
  const Shipped s;
  EXPECT_GE(s.session.levelSettings.size(), 15u);
  EXPECT_GE(s.session.levelTemplateSettings.size(), 8u);
  Names played;
  for (const auto* list : {&s.session.levelSettings, &s.session.levelTemplateSettings})
    for (const auto& level : *list) played.insert(level->name);
  for (const auto& [name, level] : s.folder) {
    EXPECT_EQ(level->name, name);
    EXPECT_EQ(played.count(name), 1u) << name << " is in neither level list";
  }
  // The files' names read in their order.
  for (std::size_t i = 0; i < s.session.levelSettings.size(); ++i)
    EXPECT_EQ(s.session.levelSettings[i]->name, fmt::format("level-{:02}", i + 1));
}

// Invariants of every shipped level, ordered and endless alike.
TEST(ShippedLevels, EveryLevelIsDesignerSizedAndFitsItsBoard) {
  const Shipped s;
  for (const auto* list : {&s.session.levelSettings, &s.session.levelTemplateSettings}) {
    for (const auto& level : *list) {
      const LevelSettings& l = *level;
      SCOPED_TRACE(l.name);
      // x rows, y columns: the way from entrance to exit is the longer side.
      EXPECT_LE(l.gridSize.x, l.gridSize.y);
      // Together with the row and column checks around it, this keeps every board within 3 <= x <=
      // y <= 20.
      EXPECT_GE(l.gridSize.x, 3);
      EXPECT_LE(l.gridSize.y, 20);
      EXPECT_GE(l.npcAmount, 1);
      // Guards need rooms off the main path, and the rest room to breathe.
      EXPECT_LE(Guards(l) * 8, Rooms(l));
      // A 4 by 6 board has 24 rooms, so it may have at most 3 guards, and at most 8 guards,
      // hostages and pickups together.
      EXPECT_LE((Guards(l) + l.npcAmount + Pickups(l)) * 3, Rooms(l));
      // With an empty random pool Kinds returns the level controller's own list, so those defaults
      // are checked for their role too.
      for (const std::string& name :
           Kinds(l.randomizePowerUps, l.rndPowerUpAmount, l.rndPowerUpPool, l.powerUpPreset,
                 s.data.powerUpPrefabs))
        EXPECT_TRUE(game::HasRole(name, game::TemplateRole::PowerUp)) << name;
    }
  }
  int bosses = 0;
  for (const auto& level : s.session.levelTemplateSettings) bosses += level->bossLevel;
  EXPECT_GE(bosses, 2);
  // Integer division rounds down: with 9 endless levels, at most 4 may be boss levels.
  EXPECT_LE(bosses, int(s.session.levelTemplateSettings.size()) / 2);
}

// Each rule is a predicate run on every ordered level, so a new demand on the progression is one
// more entry in the table. Some rules look at the level before and some at all earlier ones, so
// moving a level within the session's list can break them.
TEST(ShippedLevels, TheOrderedLevelsTeachAndThenGrow) {
  const Shipped s;
  const auto& levels = s.session.levelSettings;
  ASSERT_GE(levels.size(), 15u);
  const auto guardKinds = [&](const LevelSettings& l) {
    return Kinds(l.randomizeEnemies, l.rndEnemyAmount, l.rndEnemyPool, l.enemyPreset,
                 s.data.enemyPrefabs);
  };
  const auto powerUps = [&](const LevelSettings& l) {
    return Kinds(l.randomizePowerUps, l.rndPowerUpAmount, l.rndPowerUpPool, l.powerUpPreset,
                 s.data.powerUpPrefabs);
  };
  struct Rule {
    const char* what;
    // Level number n (from 1), the level and the one before (none for the first).
    std::function<bool(int n, const LevelSettings& l, const LevelSettings* before)> holds;
  };
  const Rule rules[] = {
      {"a boss every fifth level, and only then",
       [](int n, const LevelSettings& l, auto*) { return l.bossLevel == (n % 5 == 0); }},
      {"the first levels: small, one or two hostages, no or one guard, no mix",
       [&](int n, const LevelSettings& l, auto*) {
         // From level 4 on the rule holds at once. Before that, levels 1 and 2 have no guard and
         // level 3 may have one.
         return n > 3 || (Rooms(l) <= 20 && l.npcAmount <= 2 && Guards(l) <= (n == 3 ? 1 : 0) &&
                          Pickups(l) == 0);
       }},
      {"the board never shrinks",
       [](int, const LevelSettings& l, const LevelSettings* b) {
         // Rooms and columns may each only stay or grow. Going from 4 by 6 to 5 by 5 gives 25
         // rooms instead of 24 yet fails, since the columns drop from 6 to 5.
         return !b || (Rooms(l) >= Rooms(*b) && l.gridSize.y >= b->gridSize.y);
       }},
      {"hostages and guards never fewer",
       [](int, const LevelSettings& l, const LevelSettings* b) {
         return !b || (l.npcAmount >= b->npcAmount && Guards(l) >= Guards(*b));
       }},
      {"at most one new guard kind at a time",
       [&](int, const LevelSettings& l, const LevelSettings* b) {
         if (!b) return guardKinds(l).size() <= 1;
         // Collected from all earlier levels and not just the one before, so a kind that was away
         // for a few levels does not count as new again. The loop ends at l itself, found by
         // address.
         Names seen;
         for (const auto& earlier : levels) {
           if (earlier.get() == &l) break;
           for (const auto& k : guardKinds(*earlier)) seen.insert(k);
         }
         int fresh = 0;
         // Counts the kinds not met so far: if only one of a level's three kinds came earlier,
         // fresh is 2 and the rule fails.
         for (const auto& k : guardKinds(l)) fresh += seen.count(k) == 0;
         return fresh <= 1;
       }},
      {"a power-up mixed with others only once it came alone",
       [&](int, const LevelSettings& l, auto*) {
         const Names kinds = powerUps(l);
         // One kind or none is no mix. Such single-kind levels are what allows a kind to appear in
         // a later mix.
         if (kinds.size() <= 1) return true;
         Names alone;
         for (const auto& earlier : levels) {
           if (earlier.get() == &l) break;
           if (powerUps(*earlier).size() == 1) alone.insert(*powerUps(*earlier).begin());
         }
         // std::includes needs both ranges sorted, which std::set guarantees. It is true when each
         // kind of this level was the only one in some earlier level.
         return std::includes(alone.begin(), alone.end(), kinds.begin(), kinds.end());
       }},
  };
  for (const Rule& rule : rules) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
      // The index becomes a level number counted from 1, and the first level gets null for the one
      // before.
      EXPECT_TRUE(rule.holds(int(i) + 1, *levels[i], i ? levels[i - 1].get() : nullptr))
          << rule.what << ": " << levels[i]->name;
    }
  }
  // By the end of the ordered levels every guard kind and power-up has come.
  Names guards, pickups;
  // Only the ordered levels are gathered, so a kind that appears in the endless pool alone fails
  // the checks below.
  for (const auto& l : levels) {
    for (const auto& k : guardKinds(*l)) guards.insert(k);
    for (const auto& k : powerUps(*l)) pickups.insert(k);
  }
  for (const auto* p : s.data.enemyPrefabs) EXPECT_EQ(guards.count(p->name), 1u) << p->name;
  for (const auto& name : game::PowerUpNames()) EXPECT_EQ(pickups.count(name), 1u) << name;
}

// Each level on real mazes of its size: everything it asks for is placed,
// with no error line.
TEST(ShippedLevels, EveryLevelPopulatesInFull) {
  const Shipped s;
  for (const auto* list : {&s.session.levelSettings, &s.session.levelTemplateSettings}) {
    for (const auto& level : *list) {
      // Fixed seeds make a failure repeatable, and the trace above each run's checks names the
      // level and seed to rerun.
      for (std::uint64_t seed : {1, 2}) {
        SCOPED_TRACE(level->name + " seed " + std::to_string(seed));
        engine::Random::Seed(seed);
        // Opened before the scene is built, so errors logged while building it count as well.
        engine::Log::Capture log;
        hexcape::testing::MazeScene m;
        // The order matters: the level needs the controller's lists for empty pools and a grid of
        // the right size to place things in, so its own Init comes last.
        m.level().SetDesignerValues(s.data);
        m.grid().Init(level->gridSize);
        m.level().Init(*level, 0);
        m.fixture.Seconds(0.6f);
        EXPECT_EQ(log.errors(), 0) << (log.lines().empty() ? "" : log.lines().back().text);
        EXPECT_TRUE(m.level().player);
        EXPECT_EQ(int(m.level()._npcs.size()), level->npcAmount);
        int guards = 0, pickups = 0;
        for (const engine::Transform* root : m.scene().roots()) {
          const engine::GameObject& o = root->gameObject();
          // The NPC tag alone does not single out guards, so objects with the hostages' movement
          // component are left out. Only the scene's root objects are counted.
          guards += o.CompareTag("NPC") && !o.GetComponent<game::HostageMovementController>();
          pickups += o.CompareTag("PowerUp");
        }
        EXPECT_EQ(guards, Guards(*level));
        EXPECT_EQ(pickups, Pickups(*level));
        // Boss levels too can be won: their exit keeps a finish.
        m.PhysicsStep();
        const engine::Transform& spot = m.level()._currentExit->_exitAddonSpot->transform();
        // GetChild(0) below needs this child, so an exit without an addon stops the test; two
        // addons on one exit fail as well.
        ASSERT_EQ(spot.childCount(), 1);
        const engine::Transform* finish = hexcape::testing::FindInTree(spot.GetChild(0), "Finish");
        EXPECT_TRUE(finish && finish->gameObject().CompareTag("Finish"));
      }
    }
  }
}

}  // namespace
