// The meta-game controllers the session calls: the periodic reward's timing
// on the settings store, the reward button, and the analytics reports (the
// store has StoreTest).
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/AnalyticsBackend.hpp"
#include "engine/platform/AnalyticsService.hpp"
#include "engine/platform/LocalTime.hpp"
#include "engine/platform/SettingsStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/session/GameManager.hpp"
#include "game/ui/AdsButton.hpp"
#include "game/ui/AdsManager.hpp"
#include "game/ui/EventTracker.hpp"
#include "game/ui/PeriodicReward.hpp"
#include "game/ui/SocialAnalytics.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::GameObject;
using engine::LocalTime;
using engine::SettingsStore;
using game::MemorySystemData;
using game::PeriodicReward;
using hexcape::testing::SceneFixture;

// ---- Periodic rewards ----

constexpr const char* kKey = "Reward";

// Gives the text form the reward keeps in the settings store, cut to whole seconds. Negative hours
// give a time ahead: HoursAgo(-5) is five hours from now.
std::string HoursAgo(double hours) {
  return LocalTime::Now().PlusSeconds(-std::int64_t(hours * 3600)).ToString();
}

// A reward (with its button when `button`) under an AdsManager.
struct RewardScene {
  explicit RewardScene(bool button = false, bool disableAfterUse = true, int freeRewards = 1)
      : fixture([=, this](engine::Scene& scene) {
          GameObject& o = scene.CreateObject("Reward");
          if (button) {
            o.AddComponent<engine::Button>();
            auto& b = o.AddComponent<game::AdsButton>();
            b._disableAfterUse = disableAfterUse;
            b._freeRewardAmount = freeRewards;
            ads = &b;
          }
          reward = &o.AddComponent<PeriodicReward>();
          reward->_playerPrefabsString = kKey;
          manager = &o.AddComponent<game::AdsManager>();
          manager->_periodicRewards.push_back(*reward);
          // Subscribed while the scene is being built, before a test runs its first frame, so the
          // event of the very first check is counted too.
          ready = reward->OnRewardIsReady.Subscribe([this] { ++readyEvents; });
        }) {}
  // Start-up: the manager's Init, then the first check.
  void Start(bool isNewSave) {
    manager->Init(isNewSave);
    fixture.Frames(1);
  }
  PeriodicReward* reward = nullptr;
  game::AdsManager* manager = nullptr;
  game::AdsButton* ads = nullptr;
  int readyEvents = 0;
  engine::Subscription ready;
  // Declared last because its constructor runs the builder above, which writes the members before
  // it. Declared earlier, it would have its pointers reset to null by their initializers
  // afterwards. It is also destroyed first, so the scene is gone before the counter and the
  // subscription.
  SceneFixture fixture;
};

// The settings store outlives the first scene, so the second one acts as the game started again.
// The trailing N on the stored time marks a new game, and with it the reward is ready at the next
// start although no hours have passed.
TEST(PeriodicReward, ANewGameMarksItsStartAndTheRewardIsReadyAfterTheFirstReload) {
  {
    RewardScene s;
    s.Start(true);
    const std::string stored = SettingsStore::Shared().GetString(kKey);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back(), 'N');
    // Eleven seconds cover two of the five-second checks, so the mark is shown not to count within
    // the session that wrote it.
    s.fixture.Seconds(11);
    EXPECT_FALSE(s.reward->isRewardReady());
  }
  RewardScene next;
  next.Start(false);
  EXPECT_TRUE(next.reward->isRewardReady());
  EXPECT_EQ(next.readyEvents, 1);
}

TEST(PeriodicReward, IsReadyOnceTheDelayHasPassedSinceTheLastClaim) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    bool ready;
  };
  // The delay is 23 hours. The case at exactly 23 holds because the clock can only move on between
  // writing the text and checking it, and 22.9 leaves six minutes to spare on the other side. With
  // a time in the future or none at all, the reward is not ready.
  const Case cases[] = {
      {"claimed 22.9 h ago", HoursAgo(22.9), false}, {"claimed 23 h ago", HoursAgo(23.0), true},
      {"claimed 30 h ago", HoursAgo(30), true},      {"a clock set back", HoursAgo(-5), false},
      {"nothing stored", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The store is shared by the whole process, so without this the last case would find the time
    // left by the one before it.
    SettingsStore::Shared().DeleteAll();
    if (c.stored) SettingsStore::Shared().Set(kKey, *c.stored);
    RewardScene s;
    s.Start(false);
    EXPECT_EQ(s.reward->isRewardReady(), c.ready);
  }
}

TEST(PeriodicReward, AnUnreadableTimeRestartsTheWaitInsteadOfStoppingTheCheck) {
  SettingsStore::Shared().Set(kKey, "yesterday-ish");
  // The capture starts before the scene, so that it holds the warning of the first check.
  engine::Log::Capture log;
  RewardScene s;
  s.Start(false);
  EXPECT_FALSE(s.reward->isRewardReady());
  EXPECT_EQ(log.Count(engine::Log::Level::Warning, "does not read as a time"), 1);
  // The bad text has been replaced by a time that parses, which gives later checks a start to
  // count from.
  EXPECT_TRUE(LocalTime::Parse(SettingsStore::Shared().GetString(kKey)).has_value());
}

TEST(PeriodicReward, TheCheckRunsAgainEveryFiveSecondsOfGameTime) {
  SettingsStore::Shared().Set(kKey, HoursAgo(1));
  RewardScene s;
  s.Start(false);
  EXPECT_FALSE(s.reward->isRewardReady());
  // This works only if the reward reads the store anew at each check; a time remembered from the
  // start would still be an hour old.
  SettingsStore::Shared().Set(kKey, HoursAgo(24));  // as if the hours had passed
  s.fixture.Seconds(4.8f);
  EXPECT_FALSE(s.reward->isRewardReady());
  // 4.8 s stay short of the second check, and 0.4 s more make 5.2 s and pass it.
  s.fixture.Seconds(0.4f);
  EXPECT_TRUE(s.reward->isRewardReady());
}

TEST(AdsButton, APressClaimsTheRewardRestartsTheWaitAndDisablesTheButton) {
  SettingsStore::Shared().Set(kKey, HoursAgo(30));
  RewardScene s(true);
  s.Start(false);
  ASSERT_TRUE(s.reward->isRewardReady());
  engine::Button& button = *s.ads->GetComponent<engine::Button>();
  // Lets the pulse run long enough for the scale to be above 1 when it is read.
  s.fixture.Seconds(0.7f);
  EXPECT_GT(s.ads->transform().localScale().x, 1.0f) << "pulsing while ready";
  EXPECT_TRUE(button.Press());
  EXPECT_FALSE(s.reward->isRewardReady());
  EXPECT_FALSE(button.interactable);
  EXPECT_EQ(s.ads->transform().localScale(), engine::Vec3(1)) << "the scale from creation";
  const std::string stored = SettingsStore::Shared().GetString(kKey);
  // A claim stores a plain time. With the N left on it, the next start would hand out the reward
  // again without the wait.
  EXPECT_NE(stored.back(), 'N');
  const auto claimed = LocalTime::Parse(stored);
  ASSERT_TRUE(claimed);
  // 0.01 hours are 36 seconds, room enough for a slow run.
  EXPECT_LT(LocalTime::Now().HoursSince(*claimed), 0.01);
}

// With two free claims the presses leave 1, 0 and 0: the count stops at zero, and the press after
// that takes nothing from the periodic reward, which stays ready. The button stays usable because
// the scene is built with _disableAfterUse off.
TEST(AdsButton, FreeClaimsRunOutWithoutClaimingThePeriodicReward) {
  struct Case {
    int free;
    std::vector<int> left;  // after each press
  };
  for (const Case& c : {Case{0, {0, 0}}, Case{2, {1, 0, 0}}}) {
    SCOPED_TRACE(c.free);
    SettingsStore::Shared().Set(kKey, HoursAgo(30));
    RewardScene s(true, false, c.free);
    s.Start(false);
    for (int left : c.left) {
      s.ads->ShowRewardVideo();
      EXPECT_EQ(s.ads->freeRewardsLeft(), left);
    }
    EXPECT_TRUE(s.reward->isRewardReady());
    EXPECT_TRUE(s.ads->GetComponent<engine::Button>()->interactable);
  }
}

TEST(AdsManager, InitMarksEveryRewardOfANewGame) {
  SceneFixture f([](engine::Scene& scene) {
    auto& manager = scene.CreateObject("Ads").AddComponent<game::AdsManager>();
    for (const char* key : {"A", "B"}) {
      auto& r = scene.CreateObject(key).AddComponent<PeriodicReward>();
      r._playerPrefabsString = key;
      manager._periodicRewards.push_back(r);
    }
  });
  // The test runs no frame, so the marks must come from Init itself and not from a later check.
  f.scene().FindObjectOfType<game::AdsManager>()->Init(true);
  for (const char* key : {"A", "B"})
    EXPECT_EQ(SettingsStore::Shared().GetString(key).back(), 'N') << key;
}

// The manager's list is left empty here, so Init has to find the reward by searching the scene.
TEST(AdsManager, WithNoRewardsNamedItInitsEveryRewardOfTheScene) {
  SceneFixture f([](engine::Scene& scene) {
    scene.CreateObject("Ads").AddComponent<game::AdsManager>();
    scene.CreateObject("Gift").AddComponent<PeriodicReward>()._playerPrefabsString = "Gift";
  });
  f.scene().FindObjectOfType<game::AdsManager>()->Init(true);
  EXPECT_EQ(SettingsStore::Shared().GetString("Gift").back(), 'N');
}

// ---- Analytics ----

TEST(EventTracker, ReportsTheLevelIndexToBothServices) {
  engine::RecordingAnalytics recorded;
  // Set before the scene is built, so that the tracker's initialize call at start-up is recorded
  // as well.
  engine::Analytics::SetBackend(&recorded);
  SceneFixture f([](engine::Scene& scene) {
    scene.CreateObject("Tracker").AddComponent<game::EventTracker>();
  });
  f.Frames(1);
  auto& tracker = *f.scene().FindObjectOfType<game::EventTracker>();
  ASSERT_EQ(recorded.records.size(), 1u);
  EXPECT_EQ(recorded.records[0].operation, "initialize");

  struct Case {
    void (game::EventTracker::*report)(const MemorySystemData&);
    int level;
    const char* event;
    const char* status;
  };
  for (const Case& c : {Case{&game::EventTracker::OnStartGame, 0, "Level_Start", "start"},
                        {&game::EventTracker::OnWin, 1, "Level_Complete", "complete"},
                        {&game::EventTracker::OnLose, 7, "Level_Fail", "fail"}}) {
    SCOPED_TRACE(c.event);
    // Drops the start-up record and those of the case before, so that indices 0 and 1 below belong
    // to this report.
    recorded.records.clear();
    MemorySystemData data(1, std::vector<int>{1});
    data.level = c.level;
    (tracker.*c.report)(data);
    // One call gives two records in a fixed order, the social event first and the progression
    // second. Both carry the level index as stored, so the first level is reported as 0.
    ASSERT_EQ(recorded.records.size(), 2u);
    const engine::AnalyticsRecord& social = recorded.records[0];
    EXPECT_EQ(social.service, "social");
    EXPECT_EQ(social.eventName, c.event);
    EXPECT_EQ(social.value, float(c.level));
    const std::map<std::string, std::string> params = {
        {"fb_content_id", "Level"}, {"fb_mobile_level_achieved", std::to_string(c.level)}};
    // Comparing whole maps also catches a parameter too many.
    EXPECT_EQ(social.parameters, params);
    const engine::AnalyticsRecord& progression = recorded.records[1];
    EXPECT_EQ(progression.operation, "progression");
    EXPECT_EQ(progression.status, c.status);
    EXPECT_EQ(progression.eventName, std::to_string(c.level));
  }
  engine::Analytics::SetBackend(nullptr);
}

TEST(SocialAnalytics, ActivatesTheAppAtLoadAndOnReturnFromTheBackground) {
  engine::RecordingAnalytics recorded;
  engine::Analytics::SetBackend(&recorded);
  SceneFixture f([](engine::Scene& scene) {
    scene.CreateObject("Social").AddComponent<game::SocialAnalytics>();
  });
  // Builds the list anew at each call, so it includes whatever was recorded since the last one.
  auto operations = [&] {
    std::vector<std::string> ops;
    for (const auto& r : recorded.records) ops.push_back(r.operation);
    return ops;
  };
  EXPECT_EQ(operations(), (std::vector<std::string>{"init", "activate_app"}));
  auto& social = *f.scene().FindObjectOfType<game::SocialAnalytics>();
  social.OnApplicationPause(true);
  EXPECT_EQ(operations().size(), 2u) << "going to the background logs nothing";
  social.OnApplicationPause(false);
  EXPECT_EQ(operations().back(), "activate_app");
  EXPECT_EQ(operations().size(), 3u);
  // The backend is a pointer to a local of this test, so it is taken back before that local goes.
  engine::Analytics::SetBackend(nullptr);
}

}  // namespace
