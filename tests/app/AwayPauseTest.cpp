// The pause while the window is away: through the session's pause for a
// level in play, by stopping game time otherwise.
#include "app/launcher/AwayPause.hpp"

#include <gtest/gtest.h>

#include "engine/audio/AudioRecorder.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "game/session/GameManager.hpp"
#include "game/ui/SocialAnalytics.hpp"
#include "tests/support/AnalyticsCount.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Time;
using game::GameManager;

// A scene with a session and the analytics component, run for one frame so that both are awake
// before a test begins; gm() dereferences the singleton unchecked.
struct Away {
  Away()
      : fixture([](engine::Scene& scene) {
          scene.CreateObject("GameManager").AddComponent<GameManager>();
          scene.CreateObject("SocialAnalytics").AddComponent<game::SocialAnalytics>();
        }) {
    fixture.Frames(1);
  }
  // Time is static and outlives the fixture: a test that ends at scale 0 would otherwise leave the
  // next one stopped.
  ~Away() { Time::Reset(); }
  GameManager& gm() { return *GameManager::Singleton; }
  hexcape::testing::SceneFixture fixture;
  game::AwayPause pause;
};

TEST(AwayPause, ALevelInPlayPausesThroughTheSessionAndResumesOnReturn) {
  Away a;
  const float step = Time::fixedDeltaTime();
  a.gm().StartGame();
  a.pause.Update(true);
  EXPECT_FALSE(a.gm().isPlaying);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // A repeated away update must change nothing; toggling the pause again would resume the level.
  a.pause.Update(true);  // still away
  a.pause.Update(false);
  EXPECT_TRUE(a.gm().isPlaying);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Time::fixedDeltaTime(), step);
}

TEST(AwayPause, ALevelThePlayerPausedStaysPausedOnReturn) {
  Away a;
  a.gm().StartGame();
  a.gm().TogglePause();
  // The session is already paused, so the return has no pause of AwayPause's own to lift.
  a.pause.Update(true);
  a.pause.Update(false);
  EXPECT_FALSE(a.gm().isPlaying);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(AwayPause, OutsidePlayGameTimeStopsAndItsScaleComesBack) {
  Away a;
  // Not 1, so that the last check can tell a restored scale from a reset one.
  Time::SetTimeScale(0.5f);
  a.pause.Update(true);  // the main menu: no level in play
  EXPECT_FALSE(a.gm().isPlaying) << "the menu does not start the level";
  EXPECT_EQ(Time::timeScale(), 0.0f);
  a.pause.Update(false);
  EXPECT_EQ(Time::timeScale(), 0.5f);
}

TEST(AwayPause, TheSocialSdkHearsTheAppComeBack) {
  auto activations = [] { return hexcape::testing::CountInAnalyticsLog("activate_app"); };
  Away a;
  // Read after the fixture's first frame, so activations at startup are left out.
  const int started = activations();
  a.pause.Update(true);
  EXPECT_EQ(activations(), started);
  a.pause.Update(false);
  EXPECT_EQ(activations(), started + 1);
}

TEST(AwayPause, TheSoundStopsWhileAwayAndGoesOnOnReturn) {
  engine::AudioClip tone;
  // A constant level, so a rendered stretch peaks at 0.25 when heard and at 0 when stopped.
  tone.samples.assign(44100, 0.25f);
  tone.MeasureLevels();
  engine::AudioRecorder rec;
  Away a;
  rec.mixer().Play(tone, {});
  rec.Render(512);
  a.pause.Update(true);
  rec.Render(2048);
  // The argument skips what was rendered earlier: 512 here, then 512 + 2048 = 2560 for the last
  // stretch.
  EXPECT_EQ(rec.Peak(512), 0.0f);
  a.pause.Update(false);
  rec.Render(512);
  EXPECT_NEAR(rec.Peak(2560), 0.25f, 1e-4f);
}

}  // namespace
