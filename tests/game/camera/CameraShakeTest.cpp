// The shake and vibration component on a bare camera: which moments shake
// and which vibrate, shakes that overlap, the detection's zero shake, the
// haptics setting and the player's shake strength.
#include "game/camera/CameraShake.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/SettingsStore.hpp"
#include "engine/tween/Ease.hpp"
#include "game/data/ShakeData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Side.hpp"
#include "game/npc/EnemyCombatController.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/PlayerSettings.hpp"
#include "tests/support/DataFiles.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using game::CameraShake;
using game::CameraShakeSettings;
using game::PlayerSettings;

// Drives the CameraShake component through game events and direct calls, then reads back its noise
// gain and the recorded vibrations. ShakeScene builds a session, two cameras and the component
// with known shakes, and installs a haptics backend that counts. A shake sets the gain at once and
// lets it fall to 0 over its duration as frames pass, while a vibration depends on the session's
// haptics setting. The player's shake strength is kept outside the scene, so the test that varies
// it clears the store before each case.
constexpr float kStep = 1.0f / 60.0f;

// A session controller, an in-game camera with a noise profile and the
// shake component, with vibrations recorded.
struct ShakeScene {
  ShakeScene()
      : fixture([this](engine::Scene& s) {
          session = &s.CreateObject("GameManager").AddComponent<game::GameManager>();
          session->_levelSettings =
              session->_levelTemplateSettings = {std::make_shared<const game::LevelSettings>()};
          camera = &s.CreateObject("InGameCamera").AddComponent<engine::VirtualCamera>();
          camera->noise.profile = std::make_shared<engine::NoiseProfile>();
          camera->noise.amplitudeGain = 0;
          shake = &s.CreateObject("CameraShake").AddComponent<CameraShake>();
          shake->_inGameCamera = camera;
          boss = &s.CreateObject("BossFightCamera").AddComponent<engine::VirtualCamera>();
          boss->noise.amplitudeGain = 0;
          shake->_shakenWithInGame = {boss};
          // Each pair is amplitude, then duration in seconds. The five amplitudes differ, so the
          // gain read after an event tells which settings were used.
          shake->_playerDeathShake = {3, 1};
          shake->_enemyAttackShake = {1.5f, 0.5f};
          shake->_enemyDeathShake = {1, 0.4f};
          shake->_wallBreakShake = {1.2f, 0.4f};
          shake->_bossAttackShake = {2, 0.6f};
        }) {
    // Installed before the first frame is stepped, so vibrations are recorded from then on.
    engine::Haptics::SetBackend(&haptics);
    fixture.Frames(1);
    // Set after the first frame, so that nothing the session sets up in that frame can replace it.
    session->data.isHapticsOn = true;
  }
  // The global backend points at a member of this object. It is cleared here, before that member
  // is destroyed, or a later vibration would reach a dead recorder.
  ~ShakeScene() { engine::Haptics::SetBackend(nullptr); }

  game::GameManager* session = nullptr;
  engine::VirtualCamera* camera = nullptr;
  engine::VirtualCamera* boss = nullptr;  // shakes with the in-game camera
  CameraShake* shake = nullptr;
  engine::RecordingHaptics haptics;
  hexcape::testing::SceneFixture fixture;  // last: its scene fills the fields above
};

TEST(CameraShake, EachMomentVibratesAndTheBigOnesShakeWithTheirOwnSettings) {
  struct Case {
    const char* moment;
    std::function<void(ShakeScene&)> raise;
    float gain;  // the shake's amplitude; 0: no shake
  };
  const Case cases[] = {
      {"player death", [](ShakeScene&) { game::PlayerCombat::PlayerDeath.Invoke(); }, 3},
      {"slam", [](ShakeScene&) { game::EnemyCombatController::EnemyAttack.Invoke(); }, 1.5f},
      {"guard killed", [](ShakeScene&) { game::EnemyCombatController::EnemyDeath.Invoke(); }, 1},
      {"wall broken", [](ShakeScene&) { game::Side::WallBreak.Invoke(); }, 1.2f},
      {"boss strike", [](ShakeScene& s) { s.shake->OnBossAttack(); }, 2},
      {"power-up", [](ShakeScene&) { game::PowerUpManager::PickPowerUp.Invoke(); }, 0},
      {"rescue", [](ShakeScene&) { game::LevelController::OnNpcRescued.Invoke(); }, 0},
      {"level end", [](ShakeScene& s) { s.session->GameEnd.Invoke(); }, 0},
  };
  // Running each moment with both settings shows that switching haptics off silences the vibration
  // but leaves the shake's amplitude as it was.
  for (bool haptics : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.moment) + (haptics ? ", haptics on" : ", haptics off"));
      ShakeScene s;
      s.session->data.isHapticsOn = haptics;
      c.raise(s);
      EXPECT_EQ(s.haptics.count(), haptics ? 1 : 0);
      EXPECT_FLOAT_EQ(s.shake->gain(), c.gain) << "the shake starts at its amplitude";
      s.fixture.Seconds(0.2f);
      EXPECT_EQ(s.boss->noise.amplitudeGain, s.shake->gain()) << "the boss camera with it";
      // With the 0.2 s above this makes 1.1 s, just past the longest shake, the player's death
      // with 1 s.
      s.fixture.Seconds(0.9f);
      EXPECT_EQ(s.shake->gain(), 0.0f) << "and has fallen to 0 after its duration";
      EXPECT_EQ(s.boss->noise.amplitudeGain, 0.0f);
    }
  }
}

TEST(CameraShake, TheHapticsSettingIsReadAtEachVibration) {
  ShakeScene s;
  s.session->data.isHapticsOn = false;
  s.shake->Vibrate();
  EXPECT_EQ(s.haptics.count(), 0);
  // The setting was off, so this toggle turns it on, and its own vibration takes the count from 0
  // to 1.
  s.session->ToggleHapticFeedBack();  // on: one confirmation vibration
  EXPECT_EQ(s.haptics.count(), 1);
  s.shake->Vibrate();
  EXPECT_EQ(s.haptics.count(), 2);
  EXPECT_TRUE(engine::Haptics::enabled()) << "switched on globally when the shake starts";
}

TEST(CameraShake, ANewShakeDoesNotStopARunningOne) {
  ShakeScene s;
  s.shake->ShakeCamera({2, 2});
  s.fixture.Seconds(0.5f);
  const float first = s.shake->gain();
  EXPECT_LT(first, 2.0f);
  EXPECT_GT(first, 0.0f);
  s.shake->ShakeCamera({1, 0.5f});  // a weaker, shorter shake on top
  EXPECT_EQ(s.shake->gain(), 1.0f) << "starts from its own amplitude";
  s.fixture.Frames(1);
  EXPECT_LT(s.shake->gain(), 1.0f) << "the running one does not set where it begins";
  s.fixture.Seconds(1.0f);  // 1.5 s into the first, the second is over
  // The first shake is 1.5 s into its 2 s, a progress of 0.75 before easing, while the second
  // ended at about 1 s. The single frame stepped in between is not in the formula; the tolerance
  // covers it.
  const float expected = 2 * (1 - engine::Evaluate(engine::kDefaultEase, 1.5f / 2));
  EXPECT_NEAR(s.shake->gain(), expected, 0.05f) << "the first still writes the gain";
  // Takes the first shake to about 2.1 s, past its end at 2 s.
  s.fixture.Seconds(0.6f);
  EXPECT_EQ(s.shake->gain(), 0.0f);
}

TEST(CameraShake, TheDetectionsZeroShakeCutsARunningShakeAtOnce) {
  ShakeScene s;
  game::PlayerCombat::PlayerDeath.Invoke();
  s.fixture.Seconds(0.2f);
  ASSERT_GT(s.shake->gain(), 0.0f);
  s.shake->ShakeCamera(CameraShakeSettings(0, 0));
  EXPECT_EQ(s.shake->gain(), 0.0f);
  // Setting the gain to 0 would not be enough, as a shake still running would write it again on
  // the next frame. Five frames at 0 show that the zero shake ended it, whereas an ordinary new
  // shake leaves a running one alive.
  for (int i = 0; i < 5; ++i) {
    s.fixture.Frames(1, kStep);
    EXPECT_EQ(s.shake->gain(), 0.0f) << "the cut shake does not come back";
  }
}

TEST(CameraShake, ThePlayersShakeStrengthScalesTheNoise) {
  struct Case {
    const char* what;
    std::function<void()> set;
    float gain;  // of a 3-amplitude shake
  };
  const Case cases[] = {
      {"full", [] {}, 3},
      {"half", [] { PlayerSettings::SetShakeStrength(50); }, 1.5f},
      {"off", [] { PlayerSettings::SetShakeStrength(0); }, 0},
      {"reduced motion", [] { PlayerSettings::SetReducedMotion(true); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Strength and reduced motion live in a shared store that outlasts the scene. Without this,
    // the strength of 0 from the "off" case would still hold in the "reduced motion" case and hide
    // whether that setting works by itself.
    engine::SettingsStore::Shared().DeleteAll();
    ShakeScene s;
    // Has to come before the event, because the strength is applied when a shake starts: 50 of 100
    // turns the amplitude 3 into 1.5.
    c.set();
    game::PlayerCombat::PlayerDeath.Invoke();
    EXPECT_FLOAT_EQ(s.shake->gain(), c.gain);
    EXPECT_EQ(s.haptics.count(), 1) << "the vibration does not depend on the shake";
    s.fixture.Seconds(0.3f);
    // A shake that began at 0 must not show up in later frames either.
    if (c.gain == 0) {
      EXPECT_EQ(s.shake->gain(), 0.0f);
    }
  }
}

TEST(CameraShake, TurningTheShakeOffStillsARunningOne) {
  ShakeScene s;
  game::PlayerCombat::PlayerDeath.Invoke();
  s.fixture.Seconds(0.2f);
  PlayerSettings::SetShakeStrength(40);
  EXPECT_GT(s.shake->gain(), 0.0f) << "a lower strength applies from the next shake";
  // Unlike the 40 above, 0 reaches into the running shake: the gain drops within the call, and the
  // 0.2 s after it show that it stays there.
  PlayerSettings::SetShakeStrength(0);
  EXPECT_EQ(s.shake->gain(), 0.0f);
  s.fixture.Seconds(0.2f);
  EXPECT_EQ(s.shake->gain(), 0.0f);
}

TEST(CameraShake, ADestroyedShakeHearsNothingAndAMissingCameraIsHarmless) {
  ShakeScene s;
  // The component still refers to this camera and must notice that it is gone. The fixture's own
  // camera pointer must not be used from here on.
  s.fixture.scene().Destroy(*s.camera);
  s.fixture.Frames(1);
  game::Side::WallBreak.Invoke();
  EXPECT_EQ(s.haptics.count(), 1) << "vibrates without a camera to shake";
  EXPECT_EQ(s.shake->gain(), 0.0f);

  // The events below are static and outlive the component, so it has to stop listening when it is
  // destroyed. Otherwise they would raise the count past 1 or call into a dead object.
  s.fixture.scene().Destroy(s.shake->gameObject());
  s.fixture.Frames(1);
  game::PlayerCombat::PlayerDeath.Invoke();
  game::LevelController::OnNpcRescued.Invoke();
  EXPECT_EQ(s.haptics.count(), 1);
}

TEST(ShakeData, TheShippedShakesLoadAndABadOneNamesItsField) {
  const game::ShakeData d = game::LoadShakeData(game::ShakeDataPath());
  for (const CameraShakeSettings& shake :
       {d.playerDeath, d.enemyAttack, d.enemyDeath, d.wallBreak, d.bossAttack}) {
    EXPECT_GT(shake.amplitude, 0.0f);
    EXPECT_GT(shake.duration, 0.0f);
  }
  nlohmann::json j = nlohmann::json::parse(R"({
    "playerDeath": {"amplitude": 3, "duration": 1}, "enemyAttack": {"amplitude": 1, "duration": 1},
    "enemyDeath": {"amplitude": 1, "duration": 1}, "wallBreak": {"amplitude": 1, "duration": 1},
    "bossAttack": {"amplitude": 1, "duration": 1}})");
  // LoadShakeData takes a path, so each altered JSON is written to a file first. The wrapper drops
  // the loaded result, as only the error matters here.
  const auto load = [](const std::string& path) { game::LoadShakeData(path); };
  j["wallBreak"]["duration"] = -1;
  hexcape::testing::ExpectDataError(load, hexcape::testing::WriteJson(j, "shake.json"),
                                    "wallBreak.duration");
  // Removing the whole entry also removes the bad duration set above, so the error now has to name
  // wallBreak itself.
  j.erase("wallBreak");
  hexcape::testing::ExpectDataError(load, hexcape::testing::WriteJson(j, "shake.json"),
                                    "wallBreak");
}

}  // namespace
