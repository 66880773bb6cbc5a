// The session controller through the frame loop, with probes for what it
// tells the interface and the analytics reporter: the results' figures, the
// skin progression, assist mode, a pause at the end, moving on once. The
// game scene's own tests (tests/game/scenes) play the real controllers.
#include "game/session/GameManager.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/SettingsStore.hpp"
#include "game/data/LevelData.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/prefabs/PickupPrefabs.hpp"
#include "game/prefabs/PropPrefabs.hpp"
#include "game/scenes/MazeScene.hpp"
#include "game/session/MemorySystem.hpp"
#include "game/session/SessionViews.hpp"
#include "game/player/PlayerController.hpp"
#include "game/session/WornItems.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using game::GameManager;
using game::LevelSettings;
using game::MemorySystem;
using game::MemorySystemData;

// What the session told the other controllers, across reloads.
struct Record {
  std::vector<int> shownHostages;  // UiManager.Init's total, one per load
  std::vector<int> shownLevels;
  struct Results {
    bool won;
    int reward, rating;
    float progress;
    int nextSkin;
    std::string nextSkinName;
  };
  std::vector<Results> results;
  int wins = 0, losses = 0, starts = 0, cutouts = 0;
  int loads = 0;
};

// The probes are components and go with their scene at a reload, so they write to a record outside
// it. The builder sets the pointer on every load; until then it is null.
class UiProbe : public game::SessionUi {
 public:
  Record* record = nullptr;
  void Init(int, int, int p_level, int p_npcs) override {
    record->shownHostages.push_back(p_npcs);
    record->shownLevels.push_back(p_level);
  }
  void ShowResults(bool p_won, int p_reward, int p_rating, float p_progress, int p_nextSkin,
                   const std::string& p_name) override {
    record->results.push_back({p_won, p_reward, p_rating, p_progress, p_nextSkin, p_name});
  }
  void EndLevelCutout() override { ++record->cutouts; }
  void SetMoney(int) override {}
  void SetNPCAmount(int, int) override {}
};

class TrackerProbe : public game::SessionTracker {
 public:
  Record* record = nullptr;
  void OnStartGame(const MemorySystemData&) override { ++record->starts; }
  void OnWin(const MemorySystemData&) override { ++record->wins; }
  void OnLose(const MemorySystemData&) override { ++record->losses; }
};

// The saved records the tests write use the same shape, two tabs of 4 and 3 slots; change them
// together.
class StoreProbe : public game::SessionStore {
 public:
  int NumberOfTabs() const override { return 2; }
  std::vector<int> SlotsPerTab() const override { return {4, 3}; }
  void Init(MemorySystemData::Tabs&, std::vector<std::int32_t>&) override {}
};

// Each level gets its own number of hostages, so the total shown at a load tells which level was
// chosen.
std::shared_ptr<const LevelSettings> Settings(int hostages) {
  auto s = std::make_shared<LevelSettings>();
  s->gridSize = {4, 6};
  s->npcAmount = hostages;
  return s;
}

// A scene of the session, the maze and the level, with two ordered levels
// (1 and 2 hostages) and two templates (3 and 4).
struct Session {
  // The builder runs again at every load and holds `this`, so a Session must stay where it was
  // constructed.
  Session()
      : fixture([this](engine::Scene& scene) {
          auto maze = game::BuildMazeScene(scene, game::DefaultMazeContent());
          game::RegisterCharacterPrefabs();
          game::RegisterPickupPrefabs();
          game::RegisterPropPrefabs();
          maze.level->SetDesignerValues(game::LoadLevelData(game::LevelDataPath()));
          // Lives to the end of the builder, spanning both the adding of the components and the
          // filling in of their fields.
          engine::Scene::Batch batch(scene);
          engine::GameObject& o = scene.CreateObject("GameManager");
          auto& ui = o.AddComponent<UiProbe>();
          auto& tracker = o.AddComponent<TrackerProbe>();
          ui.record = tracker.record = &record;
          game::SessionData d;
          d.levelSettings = {Settings(1), Settings(2)};
          d.levelTemplateSettings = {Settings(3), Settings(4)};
          // A win adds 30 to a progress that ends at 100: from 0 it gives 30, from 90 it stops at
          // 100.
          d.skinUnlockRate = 0.3f;
          d.assistModeTimer = 5;
          d.endCinematicDuration = 1;
          auto& gm = o.AddComponent<GameManager>();
          gm.SetDesignerValues(d);
          gm._level = maze.level;
          gm._grid = maze.grid;
          gm._uiManager = ui;
          gm._eventTracker = tracker;
          gm._store = o.AddComponent<StoreProbe>();
          // Counts the first load as well, so one reload makes it 2.
          ++record.loads;
        }) {
    engine::Input::SetSource(&input);
    fixture.loop.onInput = [] { engine::Input::BeginFrame(); };
    fixture.Frames(1);
  }
  // The input source is a member; it is unhooked here, before the members are destroyed.
  ~Session() { engine::Input::Reset(); }

  GameManager& gm() { return *GameManager::Singleton; }
  game::LevelController& level() { return *game::LevelController::levelSingleton; }
  // Plays the level from the menu and ends it with `rescued` hostages freed.
  void Play(bool won, int rescued) {
    fixture.Seconds(0.6f);
    gm().StartGame();
    // `rescued` may not exceed the level's hostages: the index is not checked. The wait above
    // gives the level time to place them.
    for (int i = 0; i < rescued; ++i) level()._npcs[std::size_t(i)]->FreeHostage();
    gm().OnEndGame(won);
    // Just past the end cinematic of one second, after which the results are shown.
    fixture.Seconds(1.1f);
  }
  // The continue control, then the reload.
  void Continue() {
    gm().ReloadLevel();
    fixture.Seconds(1.2f);
  }
  // Read from the file, not from the session's memory, so it shows what was really saved. EXPECT
  // is used because ASSERT cannot return from a function with a result; a missing file falls back
  // to a default record.
  static MemorySystemData OnDisk() {
    auto d = MemorySystem::LoadFile();
    EXPECT_TRUE(d.has_value());
    return d.value_or(MemorySystemData{});
  }

  Record record;  // before the fixture: its builder writes it
  hexcape::testing::SceneFixture fixture;
  engine::ScriptedInput input;
};

TEST(GameManager, TheResultsShowTheRewardAndTheProgressTowardsTheNextSkin) {
  Session s;
  EXPECT_EQ(s.record.shownHostages, std::vector<int>{1});

  s.Play(true, 1);
  ASSERT_EQ(s.record.results.size(), 1u);
  const auto& r = s.record.results[0];
  EXPECT_TRUE(r.won);
  EXPECT_EQ(r.rating, 3);
  EXPECT_EQ(r.reward, 100);
  EXPECT_FLOAT_EQ(r.progress, 30);
  EXPECT_EQ(r.nextSkin, 1);
  EXPECT_EQ(r.nextSkinName, game::PlayerSkinPrefab(1));
  s.gm().GetMoney(r.reward);
  s.Continue();

  EXPECT_EQ(s.record.wins, 1);
  // The second load shows two hostages, the second of the ordered levels.
  EXPECT_EQ(s.record.shownHostages, (std::vector<int>{1, 2}));
}

TEST(GameManager, AfterTheOrderedLevelsTemplatesAreDrawnAndFullProgressAdvancesTheSkin) {
  MemorySystemData saved(2, std::vector<int>{4, 3});
  // The index counts from 0 and the displayed number from 1: this is the last ordered level, shown
  // as 2.
  saved.level = 1;
  saved.levelDisplay = 2;
  saved.nextCostumeProgression = 90;
  ASSERT_TRUE(MemorySystem::SaveFile(saved));
  Session s;
  EXPECT_EQ(s.record.shownHostages, std::vector<int>{2});
  s.Play(true, 2);
  // 90 and 30 would be 120; the progress stops at 100.
  EXPECT_FLOAT_EQ(s.record.results.at(0).progress, 100);
  s.Continue();
  const MemorySystemData d = Session::OnDisk();
  EXPECT_EQ(d.levelDisplay, 3);
  ASSERT_TRUE(d.level == 0 || d.level == 1) << d.level;
  // Past the ordered levels the index points into the templates, drawn at random: 0 has 3 hostages
  // and 1 has 4, hence 3 plus the index.
  EXPECT_EQ(s.record.shownHostages.back(), 3 + d.level);
  EXPECT_EQ(d.costumeIndex, 1);
  // The 20 beyond full are not carried over to the next skin.
  EXPECT_FLOAT_EQ(d.nextCostumeProgression, 0);
}

TEST(GameManager, APausedLevelCannotEnd) {
  Session s;
  s.fixture.Seconds(0.6f);
  s.gm().StartGame();
  s.gm().TogglePause();
  // Ignored, not postponed: the level plays on after the pause, and no results appear even once
  // the cinematic's time has passed.
  s.gm().OnEndGame(true);
  s.gm().TogglePause();
  EXPECT_TRUE(s.gm().isPlaying);
  s.fixture.Seconds(1.1f);
  EXPECT_TRUE(s.record.results.empty());
}

TEST(GameManager, AssistModeComesOnAfterTheDesignersPlayTime) {
  Session s;
  s.gm().StartGame();
  // The limit set for this session is 5 seconds: 4.9 is short of it, and the 0.2 more make 5.1.
  s.fixture.Seconds(4.9f);
  EXPECT_EQ(s.gm().AssitMode(), 0);
  s.fixture.Seconds(0.2f);
  EXPECT_EQ(s.gm().AssitMode(), 1);
}

TEST(GameManager, WearingTheLastSkinTheResultsShowItUnlocked) {
  Session s;
  const int last = s.level().NumberOfSkins() - 1;
  s.gm().data.costumeIndex = last;
  s.gm().data.nextCostumeProgression = 90;
  s.Play(true, 1);
  ASSERT_EQ(s.record.results.size(), 1u);
  // There is no skin after the last, so the index stays on it rather than running past the end.
  EXPECT_EQ(s.record.results[0].nextSkin, last);
  EXPECT_FLOAT_EQ(s.record.results[0].progress, 100);
  s.Continue();
  EXPECT_EQ(Session::OnDisk().costumeIndex, last);
}

TEST(GameManager, MovingOnAppliesTheProgressionOnceAndAPausedLevelStillReloads) {
  Session s;
  // Kept to check at the end that pausing and leaving have restored the time step along with the
  // time scale.
  const float step = engine::Time::fixedDeltaTime();
  s.Play(true, 1);
  s.gm().TogglePause();  // an ended level stays ended
  EXPECT_FALSE(s.gm().isPlaying);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  s.gm().ReloadLevel();
  // A second request to leave while the first is under way must change nothing: one more load, one
  // win, and the displayed level goes from 1 to 2, not 3.
  s.input.Tap(engine::Key::Escape);  // the back key during the closing transition
  s.fixture.Seconds(1.2f);
  EXPECT_EQ(s.record.loads, 2);
  EXPECT_EQ(s.record.wins, 1);
  EXPECT_EQ(s.record.losses, 0);
  EXPECT_EQ(Session::OnDisk().levelDisplay, 2);

  // Escape while paused: the closing transition runs on restored time.
  s.fixture.Seconds(0.6f);
  s.gm().StartGame();
  s.gm().TogglePause();
  s.input.Tap(engine::Key::Escape);
  s.fixture.Seconds(1.2f);
  EXPECT_EQ(s.record.loads, 3);
  // Leaving a level that is still being played counts as losing it.
  EXPECT_EQ(s.record.losses, 1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(engine::Time::fixedDeltaTime(), step);
}

TEST(GameManager, LeavingBeforeTheResultsStillPaysTheReward) {
  Session s;
  s.fixture.Seconds(0.6f);
  s.gm().StartGame();
  s.level()._npcs[0]->FreeHostage();
  s.gm().OnEndGame(true);
  s.input.Tap(engine::Key::Escape);  // during the end cinematic
  // Longer than the one second cinematic, so results that were not held back would have appeared
  // by now.
  s.fixture.Seconds(1.2f);
  EXPECT_TRUE(s.record.results.empty()) << "no results over the closing transition";
  EXPECT_EQ(s.record.loads, 2);
  const MemorySystemData d = Session::OnDisk();
  // Nothing here collects the reward through GetMoney(), so the 100 were paid by the session on
  // leaving.
  EXPECT_EQ(d.money, 100);
  EXPECT_EQ(d.levelDisplay, 2);

  // A lost level pays nothing, results or not.
  s.fixture.Seconds(0.6f);
  s.gm().StartGame();
  s.gm().OnEndGame(false);
  s.input.Tap(engine::Key::Escape);
  s.fixture.Seconds(1.2f);
  EXPECT_EQ(Session::OnDisk().money, 100);
  EXPECT_EQ(s.record.losses, 1);
}

// ---- The skin worn: the progress skin, or the one equipped in the store ----

// The template the level placed the player from.
std::string Worn(Session& s) {
  // The player is looked up only after the level has had time to place it; the object bears its
  // template's name.
  s.fixture.Seconds(0.6f);
  const auto* player = s.level().player.get();
  return player ? player->gameObject().name() : "";
}

TEST(GameManager, TheSkinWornIsTheOneEquippedWhileOwnedElseTheProgressSkin) {
  struct Case {
    const char* what;
    int costumeIndex;
    std::vector<int> owned;  // skins bought (besides the first)
    int equipped;            // -1: none in the settings store
    int worn;
  };
  const Case cases[] = {
      {"a save of the original rules wears its progress skin", 2, {1}, -1, 2},
      {"a skin equipped in the store", 2, {1}, 1, 1},
      {"an equipped skin the record does not own (a reset save)", 2, {}, 3, 2},
      {"a skin earned by progress counts as owned", 2, {}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The store is shared and outlives a session; a skin equipped in one case would still be worn
    // in the next.
    engine::SettingsStore::Shared().DeleteAll();
    MemorySystemData saved(2, std::vector<int>{4, 3});
    saved.costumeIndex = c.costumeIndex;
    // The first tab holds the skins, one flag for each slot.
    for (int skin : c.owned) (*(*saved.tabs)[0])[std::size_t(skin)] = true;
    ASSERT_TRUE(MemorySystem::SaveFile(saved));
    if (c.equipped >= 0) game::WornItems::Equip(game::WornItems::kSkinTab, c.equipped);
    Session s;
    EXPECT_EQ(Worn(s), game::PlayerSkinPrefab(c.worn));
    // Loading marks every skin up to the progress skin as owned, bought or not: with an index of 2
    // these are 0, 1 and 2. That is why the last case may wear skin 1.
    for (int skin = 0; skin <= c.costumeIndex; ++skin)
      EXPECT_TRUE((*(*s.gm().data.tabs)[0])[std::size_t(skin)]) << "owned: " << skin;
  }
}

TEST(GameManager, ASkinUnlockedByProgressIsWornAtOnceUnlessItWasBoughtBefore) {
  struct Case {
    const char* what;
    bool nextBought;  // the skin progress unlocks was bought in the store
    int worn;         // after the unlock
  };
  // In both cases skin 3 is bought and equipped, and the win takes the progress from 90 to full,
  // which unlocks skin 1. A newly gained skin takes the place of the equipped one; one already
  // bought leaves 3 on.
  for (const Case& c : {Case{"a new skin", false, 1}, Case{"a skin bought before", true, 3}}) {
    SCOPED_TRACE(c.what);
    engine::SettingsStore::Shared().DeleteAll();
    MemorySystemData saved(2, std::vector<int>{4, 3});
    (*(*saved.tabs)[0])[3] = true;
    (*(*saved.tabs)[0])[1] = c.nextBought;
    saved.nextCostumeProgression = 90;
    ASSERT_TRUE(MemorySystem::SaveFile(saved));
    game::WornItems::Equip(game::WornItems::kSkinTab, 3);
    Session s;
    EXPECT_EQ(Worn(s), game::PlayerSkinPrefab(3));
    s.Play(true, 1);
    s.Continue();
    // The progress moves on in both cases, whichever skin is worn.
    EXPECT_EQ(s.gm().data.costumeIndex, 1);
    EXPECT_EQ(Worn(s), game::PlayerSkinPrefab(c.worn));
    EXPECT_TRUE((*(*Session::OnDisk().tabs)[0])[1]) << "the unlocked skin is owned";
  }
}

}  // namespace
