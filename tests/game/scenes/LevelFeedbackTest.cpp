// The game scene's feedback to the player and to the outside services,
// across levels: shakes and vibrations after reloads and at the level's end,
// the periodic reward over a game's life, and the analytics lines of a first
// level won and lost.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AnalyticsLog.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/LocalTime.hpp"
#include "engine/platform/SettingsStore.hpp"
#include "engine/ui/Button.hpp"
#include "game/camera/CameraController.hpp"
#include "game/camera/CameraShake.hpp"
#include "game/data/SessionData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/EnemyCombatController.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/prefabs/SessionPrefabs.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/MemorySystem.hpp"
#include "game/ui/AdsButton.hpp"
#include "game/ui/PeriodicReward.hpp"
#include "game/ui/UiEvents.hpp"
#include "tests/support/BossLevel.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::LocalTime;
using engine::SettingsStore;
using game::GameManager;

// The game scene headless, vibrations recorded.
struct Level {
  // The fixture is a member, so it is constructed before this body runs; the recorder goes in
  // after that and is in place for the first frame run here.
  Level() : fixture(game::BuildGameScene) {
    engine::Haptics::SetBackend(&haptics);
    fixture.Frames(1);
  }
  // The backend was given the address of a member. This body runs before the members are
  // destroyed, and `haptics`, declared last, goes first, so nothing the fixture does while it is
  // torn down can reach the recorder.
  ~Level() { engine::Haptics::SetBackend(nullptr); }

  // These accessors look their object up again at each call instead of caching it, so a test can
  // go on using them after a reload has built the scene anew. They dereference the result
  // unchecked: the object has to exist.
  GameManager& gm() { return *GameManager::Singleton; }
  engine::Scene& scene() { return fixture.scene(); }
  game::CameraShake& shake() { return *scene().FindObjectOfType<game::CameraShake>(); }
  game::PeriodicReward& reward() { return *scene().FindObjectOfType<game::PeriodicReward>(); }
  // The noise gain of the rig's in-game camera.
  float gain() {
    return scene().FindObjectOfType<game::CameraController>()->_inGameCamera->noise.amplitudeGain;
  }
  // Populated, then the menu's Play.
  void Start() {
    fixture.Seconds(0.6f);
    for (auto* b : scene().FindObjectsOfType<engine::Button>(true))
      if (b->gameObject().name() == "Play") b->Press();
    // A failed ASSERT returns from this helper only; the test that called it runs on.
    ASSERT_TRUE(gm().isPlaying);
  }
  // Ends the level, waits for its results and continues to the next load.
  void EndAndContinue(bool won) {
    gm().OnEndGame(won);
    // The wait is taken from the session's own data with three seconds to spare, so it follows a
    // change of the end cinematic's length.
    fixture.Seconds(game::DefaultSessionData().endCinematicDuration + 3);
    // Counted after the wait and right before ReloadLevel(), so that the one load expected below
    // is the one asked for here; a second load fails as well as none.
    const int loads = fixture.scenes.loads();
    gm().ReloadLevel();
    // The load comes after a closing transition, not within the call.
    fixture.Seconds(1.2f);
    ASSERT_EQ(fixture.scenes.loads(), loads + 1);
  }
  // Loads the scene directly, past OnEndGame() and ReloadLevel(), so no level is won or lost by
  // it.
  void Reload() {
    fixture.scenes.Reload();
    fixture.Frames(2);
  }

  hexcape::testing::SceneFixture fixture;
  engine::RecordingHaptics haptics;
};

// ---- Shake and haptics ----

TEST(LevelFeedback, AfterThreeReloadsEachEventShakesAndVibratesOnce) {
  Level l;
  l.gm().ToggleHapticFeedBack();  // on, saved: every later load reads it
  for (int i = 0; i < 3; ++i) l.Reload();
  ASSERT_TRUE(l.gm().data.isHapticsOn);
  // A reload must leave neither a second shake nor a controller that points to the one of an
  // earlier scene.
  EXPECT_EQ(l.scene().FindObjectsOfType<game::CameraShake>(true).size(), 1u);
  EXPECT_EQ(l.scene().FindObjectOfType<game::CameraController>()->cameraShake.get(), &l.shake());

  // Drops what the toggle and the loads may have recorded, so the counts below start from zero.
  l.haptics.pulses.clear();
  // The events are static and outlive the scenes. A listener left over from one of the earlier
  // loads would answer too and raise the count above one.
  game::LevelController::OnNpcRescued.Invoke();
  EXPECT_EQ(l.haptics.count(), 1);
  game::PlayerCombat::PlayerDeath.Invoke();
  EXPECT_EQ(l.haptics.count(), 2);
  // No frame runs between the event and this line, so the gain is still the full amplitude and can
  // be compared exactly.
  EXPECT_FLOAT_EQ(l.gain(), l.shake()._playerDeathShake.amplitude) << "the live camera shakes";
}

TEST(LevelFeedback, TheLevelEndVibratesOnceAndGuardsKilledByItDoNothing) {
  Level l;
  l.gm().ToggleHapticFeedBack();
  l.Start();
  const game::Tile& exit = *game::LevelController::levelSingleton->_currentExit;
  auto& guard = *l.scene()
                     .Instantiate(*engine::PrefabCatalogue::Find("Guard"),
                                  exit.transform().position(), engine::QuatIdentity())
                     .GetComponent<game::EnemyCombatController>();
  // Gives the new guard two frames in the scene before the level ends around it.
  l.fixture.Frames(2);
  l.haptics.pulses.clear();
  l.gm().OnEndGame(false);
  EXPECT_TRUE(guard.isDead) << "the level's end kills the guards";
  // The pulse is the level's own: the death of the guard, which happens in the same call, must not
  // add a second.
  EXPECT_EQ(l.haptics.count(), 1);
  EXPECT_EQ(l.gain(), 0.0f) << "the end only vibrates";
  // A pulse or a shake that came late, in the second after the end, would show up in the two
  // checks that follow.
  l.fixture.Seconds(1);
  EXPECT_EQ(l.haptics.count(), 1);
  EXPECT_EQ(l.gain(), 0.0f);
}

TEST(LevelFeedback, TheBossesStrikeVibratesAndShakesTheLiveBossCamera) {
  // Declared before the boss level, so the recorder outlives the scene that sends to it.
  engine::RecordingHaptics haptics;
  engine::Haptics::SetBackend(&haptics);
  hexcape::testing::BossLevel b;
  ASSERT_TRUE(b.ready());
  // Set in memory only, without the toggle; nothing is reloaded in this test, so it need not be
  // saved.
  GameManager::Singleton->data.isHapticsOn = true;
  auto& rig = *b.fixture.scene().FindObjectOfType<game::CameraController>();
  auto& shake = *b.fixture.scene().FindObjectOfType<game::CameraShake>();
  b.OnBridge();
  b.Run({b.InArena(game::DefaultBossData().arena.triggerTile.center)}, 0.6f);
  haptics.pulses.clear();
  // Runs 480 frames at most and stops at the first one with a pulse, so that the gain below is
  // read in the frame of the strike, before the shake can die down.
  for (int i = 0; i < 60 * 8 && haptics.count() == 0; ++i) b.fixture.Frames(1);
  ASSERT_EQ(haptics.count(), 1) << "the first strike";
  EXPECT_FALSE(b.combat().isDead);
  EXPECT_TRUE(rig._bossFightCamera->IsLive());
  const float gain = rig._bossFightCamera->noise.amplitudeGain;
  // The shake may already have begun to fade within that frame, hence a range instead of one
  // value: with an amplitude of 2, a gain above 1 and up to 2 passes.
  EXPECT_GT(gain, 0.5f * shake._bossAttackShake.amplitude);
  EXPECT_LE(gain, shake._bossAttackShake.amplitude);
  engine::Haptics::SetBackend(nullptr);
}

// ---- Periodic reward ----

constexpr const char* kGift = "DailyGift";

std::string Stored() {
  return SettingsStore::Shared().GetString(kGift);
}
// Moves the stored reference time `hours` into the past, as if they had passed.
void Age(double hours) {
  const auto at = LocalTime::Parse(Stored());
  ASSERT_TRUE(at) << Stored();
  // The cast drops fractions of a second: 22.99 hours are about 82764 seconds and 0.01 hours 36,
  // together the 82800 seconds of 23 hours.
  SettingsStore::Shared().Set(kGift, at->PlusSeconds(-std::int64_t(hours * 3600)).ToString());
}

TEST(LevelFeedback, ThePeriodicRewardOverAGamesLife) {
  int readyEvents = 0;
  // Subscribed before the scene is built and held to the end of the test, so the events of every
  // load below are counted.
  auto ready = game::UiEvents::RewardReady.Subscribe([&] { ++readyEvents; });
  // A claim of an earlier game whose save was deleted since.
  SettingsStore::Shared().Set(kGift, LocalTime::Now().PlusSeconds(-30 * 3600).ToString());
  Level l;
  ASSERT_EQ(l.reward()._playerPrefabsString, kGift);
  // The last character tells the two kinds of stored time apart: 'N' marks the start of a game, a
  // claim has none. The 30 hours old claim stored above is past the 23 hours and would make a
  // reward ready at once if the new game did not replace it.
  EXPECT_EQ(Stored().back(), 'N') << "a new game marks its start";
  l.Start();
  l.fixture.Seconds(11);
  EXPECT_FALSE(l.reward().isRewardReady()) << "no reward during the first level";

  l.EndAndContinue(true);
  EXPECT_TRUE(l.reward().isRewardReady()) << "ready at once after the first level";
  EXPECT_EQ(readyEvents, 1);
  l.Reload();
  EXPECT_TRUE(l.reward().isRewardReady()) << "and at every start-up until claimed";

  // Looked up at each use, because a reload replaces the button.
  const auto button = [&l] { return l.reward().GetComponent<engine::Button>(); };
  ASSERT_TRUE(button()->Press());
  EXPECT_FALSE(l.reward().isRewardReady());
  EXPECT_FALSE(button()->interactable);
  EXPECT_NE(Stored().back(), 'N') << "a claim's time is unmarked";
  // Only what was stored can carry the claim over to the new scene.
  l.Reload();
  EXPECT_FALSE(l.reward().isRewardReady());

  Age(22.99);
  // Leaves about 36 seconds to go, more than the time waited, which is long enough for the reward
  // to check the clock again.
  l.fixture.Seconds(5.1f);
  EXPECT_FALSE(l.reward().isRewardReady());
  Age(0.01);  // 23 hours after the claim
  l.fixture.Seconds(5.1f);
  EXPECT_TRUE(l.reward().isRewardReady());
  EXPECT_TRUE(button()->interactable);
  // One event after the first level, one at the reload with the reward still unclaimed, one when
  // the 23 hours are over. The reload after the claim adds none.
  EXPECT_EQ(readyEvents, 3);
}

TEST(LevelFeedback, AnUnreadableRewardTimeCountsAsAClaimMadeNow) {
  {
    Level first;  // makes the record; then the first level is over
    // With the flag left on, the second load would be a new game and write its start mark over the
    // unreadable text before it could be tested.
    first.gm().data.isNewSave = false;
    ASSERT_TRUE(game::MemorySystem::SaveFile(first.gm().data));
  }
  // Stored after the first scene is gone, so only the second one gets to read it.
  SettingsStore::Shared().Set(kGift, "last tuesday");
  Level l;
  EXPECT_FALSE(l.reward().isRewardReady());
  const auto rewritten = LocalTime::Parse(Stored());
  ASSERT_TRUE(rewritten) << "rewritten in the current form: " << Stored();
  // 0.01 hours, a tolerance of 36 seconds.
  EXPECT_LT(LocalTime::Now().HoursSince(*rewritten), 0.01);
  // Age() has to parse the stored time, so it works only because the text was rewritten.
  Age(23);
  l.fixture.Seconds(5.1f);
  EXPECT_TRUE(l.reward().isRewardReady()) << "the check kept running";
}

// ---- Analytics ----

// The analytics log's lines so far, each without its time stamp.
std::vector<std::string> AnalyticsLines() {
  // Lines still held in memory have to reach the file before it is read. A file that cannot be
  // read gives an empty list.
  engine::AnalyticsLog::Instance().Flush();
  std::istringstream log(
      engine::ReadFileText(engine::DataFolder::File(engine::AnalyticsLog::kFileName)).value_or(""));
  const std::string stamp = R"({"time":")";
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) {
    // Cuts from the first key up to the comma after the time, keeping the brace:
    // {"time":"T","service":... has its closing quote at 10, so 11 characters go from index 1 and
    // {"service":... is left. A line that does not begin with the stamp stays whole.
    if (line.rfind(stamp, 0) == 0) line.erase(1, line.find("\",", stamp.size()) + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string Line(const char* service, const char* operation, const char* status, const char* event,
                 const char* value, const char* level) {
  // A null pointer becomes the bare word null, other text is quoted but not escaped. `value` goes
  // in without quotes, so "0.0" must match the log digit for digit.
  const auto text = [](const char* s) { return s ? "\"" + std::string(s) + "\"" : "null"; };
  const std::string parameters =
      level
          ? std::string(R"({"fb_content_id":"Level","fb_mobile_level_achieved":")") + level + "\"}"
          : "{}";
  return std::string("{\"service\":\"") + service + "\",\"operation\":\"" + operation +
         "\",\"status\":" + text(status) + ",\"event\":" + text(event) +
         ",\"value\":" + (value ? value : "null") + ",\"parameters\":" + parameters + "}";
}

TEST(LevelFeedback, AFirstLevelWonOrLostSendsTheseAnalyticsLines) {
  const std::vector<std::string> load = {
      Line("social", "init", nullptr, nullptr, nullptr, nullptr),
      Line("social", "activate_app", nullptr, nullptr, nullptr, nullptr),
      Line("analytics", "initialize", nullptr, nullptr, nullptr, nullptr),
  };
  const std::vector<std::string> start = {
      Line("social", "app_event", nullptr, "Level_Start", "0.0", "0"),
      Line("analytics", "progression", "start", "0", nullptr, nullptr),
  };
  struct Case {
    bool won;
    std::vector<std::string> end;
  };
  // A win is reported with the number reached, 1, where the start said 0; a loss keeps the 0.
  const Case cases[] = {
      {true,
       {Line("social", "app_event", nullptr, "Level_Complete", "1.0", "1"),
        Line("analytics", "progression", "complete", "1", nullptr, nullptr)}},
      {false,
       {Line("social", "app_event", nullptr, "Level_Fail", "0.0", "0"),
        Line("analytics", "progression", "fail", "0", nullptr, nullptr)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.won ? "won" : "lost");
    // Without a save each case begins as a new game, at level 0.
    game::MemorySystem::DeleteFile();
    // Flushed before the file is removed; lines of the previous case still in memory could
    // otherwise land in the new file.
    engine::AnalyticsLog::Instance().Flush();
    std::remove(engine::DataFolder::File(engine::AnalyticsLog::kFileName).c_str());
    Level l;
    l.Start();
    l.EndAndContinue(c.won);
    std::vector<std::string> expected = load;
    expected.insert(expected.end(), start.begin(), start.end());
    expected.insert(expected.end(), c.end.begin(), c.end.end());
    expected.insert(expected.end(), load.begin(), load.end());  // the next level's load
    // The whole list is compared, so an extra, missing or reordered line fails too.
    EXPECT_EQ(AnalyticsLines(), expected);
  }
}

}  // namespace
