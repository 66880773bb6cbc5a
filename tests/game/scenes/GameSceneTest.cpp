// The game scene as the player meets it, driven headless through the frame
// loop: its controls pressed, its level played and ended, its save on disk
// across reloads.
#include "game/scenes/GameScene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Button.hpp"
#include "game/camera/CameraController.hpp"
#include "game/data/SessionData.hpp"
#include "game/level/LevelController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/prefabs/SessionPrefabs.hpp"
#include "game/data/TemplateRoles.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/MemorySystem.hpp"
#include "game/session/SessionViews.hpp"
#include "game/ui/StoreScreen.hpp"
#include "game/ui/UiEvents.hpp"
#include "tests/support/AnalyticsCount.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Key;
using game::GameManager;
using game::MemorySystem;
using game::MemorySystemData;

const game::SessionData& Designer() {
  return game::DefaultSessionData();
}

// The game as the launcher runs it: the game scene, the scripted keyboard.
struct Game {
  // The body runs after both members are built, so the scene exists and `input` can be handed
  // over. BeginFrame is hooked into the loop to start the input's frame along with the game's, and
  // the first frame runs with the scripted keys already in place.
  Game() : fixture(game::BuildGameScene) {
    engine::Input::SetSource(&input);
    fixture.loop.onInput = [] { engine::Input::BeginFrame(); };
    fixture.Frames(1);
  }
  // Runs before the members are destroyed, while the `input` that Input was pointed at still
  // exists.
  ~Game() { engine::Input::Reset(); }

  // Looks the singleton up at each call, because the tests go on using it after a reload has
  // replaced the scene. Don't keep the reference across Continue.
  GameManager& gm() { return *GameManager::Singleton; }
  game::LevelController& level() { return *game::LevelController::levelSingleton; }
  int loads() const { return fixture.scenes.loads(); }

  // Presses the button named `name` of the scene, as a touch would.
  bool Press(const std::string& name) {
    for (auto* b : fixture.scene().FindObjectsOfType<engine::Button>(true))
      if (b->gameObject().name() == name) return b->Press();
    // A non-fatal failure, since gtest's fatal assertions need a function that returns void. The
    // false returned lets the caller stop with ASSERT_TRUE.
    ADD_FAILURE() << "no button " << name;
    return false;
  }
  // From the menu of a loaded level: populated, started, ended with
  // `rescued` hostages freed, the results shown.
  void Play(bool won, int rescued) {
    // Gives the level time to populate; the hostages freed below must exist by then, and at()
    // throws if `rescued` exceeds their number.
    fixture.Seconds(0.6f);
    ASSERT_TRUE(Press("Play"));
    ASSERT_TRUE(gm().isPlaying);
    for (int i = 0; i < rescued; ++i) level()._npcs.at(std::size_t(i))->FreeHostage();
    gm().OnEndGame(won);
    fixture.Seconds(Designer().endCinematicDuration + 3);
  }
  // The results' continue control, then the reload.
  void Continue() {
    // Counted before the press, so that the check below demands exactly one reload, whatever
    // number of loads came before.
    const int before = loads();
    ASSERT_TRUE(Press("Continue"));
    fixture.Seconds(1.2f);
    ASSERT_EQ(loads(), before + 1);
  }
  // With no record on disk this fails the test but still returns a default record, so the caller's
  // comparisons can run on.
  static MemorySystemData OnDisk() {
    auto d = MemorySystem::LoadFile();
    EXPECT_TRUE(d.has_value());
    return d.value_or(MemorySystemData{});
  }
  // Saves a record whose next level is level number `levelDisplay`, list
  // index `level`, before the game starts.
  static MemorySystemData Saved(int level, int levelDisplay) {
    // Without this the probe would start from an earlier record and pass its money and costumes on
    // to the new one.
    MemorySystem::DeleteFile();
    MemorySystemData d;
    {
      // The inner scope ends the probe before the record is saved, so the caller's own Game is the
      // next to start and reads this file.
      Game probe;  // a first start sizes the record by the store
      d = probe.gm().data;
    }
    d.level = level;
    d.levelDisplay = levelDisplay;
    EXPECT_TRUE(MemorySystem::SaveFile(d));
    return d;
  }

  hexcape::testing::SceneFixture fixture;
  engine::ScriptedInput input;
};

// How many app events named `name` the analytics reporter sent so far.
int Reported(const std::string& name) {
  // The quotes are part of the search text, so a longer event name that merely contains `name`
  // isn't counted. The count is a running total; compare it with one taken earlier to measure a
  // single step.
  return hexcape::testing::CountInAnalyticsLog("\"" + name + "\"");
}

// The first ordered level with at least `hostages` hostages.
int OrderedWith(int hostages) {
  // Returns a zero-based index into the ordered list, or -1 if no level has enough hostages, which
  // the caller must check before indexing.
  const auto& list = Designer().levelSettings;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->npcAmount >= hostages) return int(i);
  return -1;
}

TEST(GameScene, AFirstStartMakesAFreshRecordAndPopulatesTheFirstOrderedLevel) {
  engine::Log::Capture log;
  Game g;
  EXPECT_EQ(g.gm().data.level, 0);
  EXPECT_EQ(g.gm().data.levelDisplay, 1);
  EXPECT_TRUE(g.gm().data.isNewSave);
  ASSERT_TRUE(g.gm().data.tabs.has_value());
  EXPECT_FALSE(g.gm().data.tabs->empty()) << "sized by the store's tabs";
  // Compares addresses, so it proves which entry of the list was chosen even if two levels had
  // equal settings.
  EXPECT_EQ(g.gm().levelSettings(), Designer().levelSettings[0].get());
  EXPECT_FALSE(g.gm().isPlaying) << "the main menu until Play";
  EXPECT_FALSE(MemorySystem::LoadFile().has_value()) << "nothing saved before moving on";

  g.fixture.Seconds(0.6f);
  ASSERT_TRUE(g.level().populated());
  ASSERT_NE(g.level().player.get(), nullptr);
  EXPECT_EQ(int(g.level()._npcs.size()), Designer().levelSettings[0]->npcAmount);
  auto* rig = g.fixture.scene().FindObjectOfType<game::CameraController>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->_player.get(), &g.level().player->gameObject()) << "the camera follows the player";
  EXPECT_NE(g.fixture.scene().Find("Water"), nullptr);
  EXPECT_EQ(log.errors(), 0);
  ASSERT_TRUE(g.Press("Play"));
  EXPECT_TRUE(g.gm().isPlaying);
}

TEST(GameScene, ContinuingFromAWonOrALostLevelSavesItsProgressAndPlaysTheNext) {
  const int hostages = Designer().levelSettings[0]->npcAmount;
  // The unlock progress is in percent and stops at 100: a rate of 0.25 would give 25, a rate of
  // 1.5 would give 100.
  const float progress = std::min(100.0f, Designer().skinUnlockRate * 100);
  struct Case {
    bool won;
    int rescued;
    int level, levelDisplay, money;  // on disk; the level is the next one played
    const char* reported;
  };
  // Every hostage rescued: rating 3. A lost level pays nothing and plays again.
  for (const Case& c :
       {Case{true, hostages, 1, 2, 100, "Level_Complete"}, Case{false, 0, 0, 1, 0, "Level_Fail"}}) {
    SCOPED_TRACE(c.won);
    // Each case must start from a fresh record; otherwise the lost level would begin with the 100
    // earned by the won one, which is 25 * 3 + 25.
    MemorySystem::DeleteFile();
    const int before = Reported(c.reported);
    Game g;
    g.Play(c.won, c.rescued);
    g.Continue();
    EXPECT_EQ(Reported(c.reported), before + 1);
    const MemorySystemData d = Game::OnDisk();
    EXPECT_EQ(d.level, c.level);
    EXPECT_EQ(d.levelDisplay, c.levelDisplay);
    EXPECT_EQ(d.money, c.money);
    EXPECT_EQ(d.costumeIndex, 0);
    EXPECT_FLOAT_EQ(d.nextCostumeProgression, progress) << "won or lost";
    EXPECT_FALSE(d.isNewSave);
    EXPECT_EQ(g.gm().levelSettings(), Designer().levelSettings[std::size_t(c.level)].get());
    EXPECT_EQ(g.gm().data.money, c.money);
  }
}

TEST(GameScene, AfterTheLastOrderedLevelTemplatesAreDrawn) {
  const int n = int(Designer().levelSettings.size());
  // The index counts from 0 and the number shown from 1, so the last ordered level is index n - 1
  // with number n.
  Game::Saved(n - 1, n);
  Game g;
  EXPECT_EQ(g.gm().levelSettings(), Designer().levelSettings.back().get());
  g.Play(true, 0);
  g.Continue();
  const MemorySystemData d = Game::OnDisk();
  // The number shown keeps rising past the ordered list, while `level` now indexes the template
  // list, hence the new bounds below.
  EXPECT_EQ(d.levelDisplay, n + 1);
  ASSERT_GE(d.level, 0);
  ASSERT_LT(d.level, int(Designer().levelTemplateSettings.size()));
  EXPECT_EQ(g.gm().levelSettings(), Designer().levelTemplateSettings[std::size_t(d.level)].get());
}

TEST(GameScene, TheRewardPaidFollowsTheShareOfHostagesRescuedAndOneEndCounts) {
  // With three hostages or more, the shares rescued reach each rating from 0 to 3.
  const int index = OrderedWith(3);
  ASSERT_GE(index, 0) << "a designer level with three hostages or more";
  const int hostages = Designer().levelSettings[std::size_t(index)]->npcAmount;
  for (int rescued = 0; rescued <= hostages; ++rescued) {
    SCOPED_TRACE(rescued);
    // Writes a new record for each round, so the money read at the end is this round's reward and
    // not a sum.
    Game::Saved(index, index + 1);
    Game g;
    int ends = 0;
    auto sub = g.gm().GameEnd.Subscribe([&] { ++ends; });
    g.Play(true, rescued);
    g.gm().OnEndGame(false);  // death and exit in one frame
    g.fixture.Seconds(3);
    EXPECT_EQ(ends, 1);
    // Integer division rounds down: 2 of 4 hostages give 6 / 4 = 1 and a reward of 50. None
    // rescued still pays 25, all of them 100.
    const int rating = rescued * 3 / hostages;
    EXPECT_EQ(g.gm().data.money, 25 * rating + 25);
  }
}

TEST(GameScene, EscapeInTheMenuIsALostLevelAndTabDeletesTheSave) {
  Game g;
  g.fixture.Seconds(0.6f);
  g.gm().GetMoney(40);
  g.input.Tap(Key::Escape);
  g.fixture.Seconds(1.2f);
  // The first load and the reload caused by Escape. The level was never started, so a fail is
  // reported without a start, and the 40 earned is on disk afterwards.
  ASSERT_EQ(g.loads(), 2);
  EXPECT_EQ(Reported("Level_Fail"), 1);
  EXPECT_EQ(Reported("Level_Start"), 0);
  MemorySystemData d = Game::OnDisk();
  EXPECT_EQ(d.money, 40);
  EXPECT_EQ(d.levelDisplay, 1);

  g.input.Tap(Key::Tab);
  g.fixture.Frames(2);
  EXPECT_EQ(g.loads(), 3);
  EXPECT_FALSE(MemorySystem::LoadFile().has_value());
  EXPECT_EQ(g.gm().data.money, 0);
  EXPECT_TRUE(g.gm().data.isNewSave);
}

TEST(GameScene, PauseAndResumeRestoreTheTimeScaleAndTheFixedStep) {
  Game g;
  // Taken before the pause, to be compared exactly after Resume: a step scaled down and not put
  // back would show here.
  const float step = engine::Time::fixedDeltaTime();
  g.fixture.Seconds(0.6f);
  ASSERT_TRUE(g.Press("Play"));
  ASSERT_TRUE(g.Press("Pause"));
  EXPECT_FALSE(g.gm().isPlaying);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  const engine::Vec3 at = g.level().player->transform().position();
  g.fixture.Seconds(1);
  EXPECT_EQ(g.level().player->transform().position(), at) << "nothing moves while paused";
  ASSERT_TRUE(g.Press("Resume"));  // on the pause panel
  EXPECT_TRUE(g.gm().isPlaying);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(engine::Time::fixedDeltaTime(), step);
}

TEST(GameScene, ASavedLevelOutsideItsListPlaysAndKeepsTheCounters) {
  const int n = int(Designer().levelSettings.size());
  struct Case {
    int level, levelDisplay;
  };
  // An index past the end, a negative one and one far outside, the last with a number beyond the
  // ordered levels too. The stored index stays as it was; the number shown picks the ordered
  // level, so number 2 plays entry 1.
  for (const Case& c : {Case{n + 4, 2}, Case{-1, 1}, Case{999, n + 3}}) {
    SCOPED_TRACE(c.level);
    MemorySystemData saved = Game::Saved(c.level, c.levelDisplay);
    saved.money = 12;
    ASSERT_TRUE(MemorySystem::SaveFile(saved));
    engine::Log::Capture log;
    Game g;
    g.fixture.Seconds(0.6f);
    EXPECT_TRUE(g.level().populated());
    EXPECT_EQ(log.errors(), 0);
    EXPECT_EQ(g.gm().data.level, c.level);
    EXPECT_EQ(g.gm().data.money, 12);
    if (c.levelDisplay <= n) {  // the ordered level of the number shown
      EXPECT_EQ(g.gm().levelSettings(),
                Designer().levelSettings[std::size_t(c.levelDisplay - 1)].get());
    }
  }
}

// What the store sells is worn from the next level: the skin, and the
// trail behind the player.
TEST(GameScene, TheSkinAndTrailBoughtInTheStoreAreWornFromTheNextLevel) {
  MemorySystemData saved = Game::Saved(0, 1);
  saved.money = 5000;
  ASSERT_TRUE(MemorySystem::SaveFile(saved));
  Game g;
  // Looks the player up at each call, so the same lambda counts the old player's trails before the
  // reload and the new player's after it. Inactive children are included.
  auto trails = [&g] {
    std::vector<engine::ParticleSystem*> found;
    g.level().player->gameObject().GetComponentsInChildren<engine::ParticleSystem>(found, true);
    return std::count_if(found.begin(), found.end(), [](const engine::ParticleSystem* p) {
      return p->gameObject().name() == "TrailSparks";
    });
  };
  // The store is used before the level has had its 0.6 s to populate, yet the player that then
  // appears still wears skin 0: a purchase waits for the next level.
  game::UiEvents::OpenStore.Invoke();
  ASSERT_TRUE(g.Press(game::PlayerSkinPrefab(1)));
  ASSERT_TRUE(g.Press("Buy"));
  auto* tabs = g.fixture.scene().Find("Store/Screen/Tabs");
  ASSERT_NE(tabs, nullptr);
  // "Sparks" is sold on the second tab, child 1 of Tabs, so that tab is opened before its slot is
  // pressed.
  ASSERT_TRUE(tabs->transform().GetChild(1).gameObject().GetComponent<engine::Button>()->Press());
  ASSERT_TRUE(g.Press("Sparks"));
  ASSERT_TRUE(g.Press("Buy"));
  g.fixture.Seconds(0.6f);
  ASSERT_TRUE(g.level().player);
  EXPECT_EQ(g.level().player->gameObject().name(), game::PlayerSkinPrefab(0)) << "this level";
  EXPECT_EQ(trails(), 0);

  ASSERT_TRUE(g.Press("Play"));
  // Losing is enough: the purchases are worn after the reload, whether or not the level was won.
  g.gm().OnEndGame(false);
  g.fixture.Seconds(Designer().endCinematicDuration + 3);
  g.Continue();
  g.fixture.Seconds(0.6f);
  ASSERT_TRUE(g.level().player);
  EXPECT_EQ(g.level().player->gameObject().name(), game::PlayerSkinPrefab(1));
  EXPECT_EQ(trails(), 1) << "the trail follows the player in play";
}

TEST(GameScene, TheBackKeyClosesTheStoreWithoutLeavingTheLevel) {
  Game g;
  g.fixture.Seconds(0.6f);
  // The search includes inactive objects, since the store is still closed here.
  auto* screen = g.fixture.scene().FindObjectOfType<game::StoreScreen>(true);
  ASSERT_NE(screen, nullptr);
  game::UiEvents::OpenStore.Invoke();
  g.fixture.Frames(1);
  ASSERT_TRUE(screen->isOpen());
  g.input.Tap(Key::Escape);
  g.fixture.Seconds(1.2f);
  EXPECT_FALSE(screen->isOpen());
  // Still the first load: the key was used up by closing the store. The second Escape finds it
  // closed and leaves the level, which makes two.
  EXPECT_EQ(g.loads(), 1);
  EXPECT_EQ(Reported("Level_Fail"), 0);
  g.input.Tap(Key::Escape);  // from the menu, as before
  g.fixture.Seconds(1.2f);
  EXPECT_EQ(g.loads(), 2);
}

}  // namespace
