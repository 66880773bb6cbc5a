// The game's sounds heard through the recording output, in the game scene
// as the launcher builds it: each moment once, across reloads; the music's
// choice; the player's volumes.
#include "game/audio/GameAudio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/AudioRecorder.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/DataFolder.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Button.hpp"
#include "game/audio/MusicDirector.hpp"
#include "game/audio/SoundBank.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/DoorController.hpp"
#include "game/maze/Side.hpp"
#include "game/npc/BossArenaWall.hpp"
#include "game/npc/BossController.hpp"
#include "game/npc/EnemyCombatController.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/player/MoneyGetter.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/PlayerSettings.hpp"
#include "game/ui/UiEvents.hpp"
#include "tests/support/SceneFixture.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using game::SoundBank;

// The game scene with sound: the recorder is the output before the scene
// is built, as the device is in the launcher.
struct HeardGame {
  // Without `heard`, the same game with no output.
  explicit HeardGame(bool heard = true)
      : rec(heard ? std::make_unique<engine::AudioRecorder>() : nullptr),
        fixture(game::BuildGameScene) {
    // Lookups in a bank give null until its clips are made, so waiting here keeps Sound and Loop
    // from depending on timing.
    SoundBank::Shared().WaitUntilReady();
    Frames(2);
  }
  // Frames of the game, and the sound of the same time.
  void Frames(int n) {
    fixture.Frames(n);
    // Renders n sixtieths of a second of audio for n game frames, so the recording keeps pace with
    // the game's clock. The silent game has no recorder and skips this.
    if (rec) rec->Render(n * engine::kSampleRate / 60);
  }
  // Gives the address of the clip in the shared bank, which is what the recorder's entries are
  // compared with. An unknown name fails the test here and gives null.
  const engine::AudioClip* Sound(const char* name) {
    const SoundBank::Sound* s = SoundBank::Shared().FindSound(name);
    EXPECT_NE(s, nullptr) << name;
    return s ? &s->clip : nullptr;
  }
  const engine::AudioClip* Loop(const char* name) { return SoundBank::Shared().FindLoop(name); }
  // Calls Press on the first button with this name directly, without any pointer input, and passes
  // on its result. A missing button fails the test and gives false.
  bool Press(const std::string& name) {
    for (auto* b : fixture.scene().FindObjectsOfType<engine::Button>(true))
      if (b->gameObject().name() == name) return b->Press();
    ADD_FAILURE() << "no button " << name;
    return false;
  }
  // A failed ASSERT returns from this helper only: the test is marked as failed, but the caller
  // goes on.
  void StartPlay() {
    Frames(36);  // populated
    ASSERT_TRUE(Press("Play"));
    Frames(2);
  }

  // Declared before the fixture on purpose: members are built in this order and destroyed in
  // reverse, so the recorder exists before the scene is built and outlives it.
  std::unique_ptr<engine::AudioRecorder> rec;
  hexcape::testing::SceneFixture fixture;
};

// Pairs a sound's name in the bank with a call that raises the game event expected to play it.
struct Moment {
  const char* sound;
  std::function<void()> raise;
};

// The list is static and outlives this call, so the lambdas copy `here` instead of referring to
// it. Raising the events directly tests the link from event to sound without playing up to each
// moment.
const std::vector<Moment>& Moments() {
  using namespace game;
  const engine::Vec3 here{0, 0, 0};
  static const std::vector<Moment> moments = {
      {"DoorOpen", [=] { DoorController::DoorOpened.Invoke(here); }},
      {"DoorClose", [=] { DoorController::DoorClosed.Invoke(here); }},
      {"Pickup", [] { PowerUpManager::PickPowerUp.Invoke(); }},
      {"PowerUp.Swiftness", [] { PowerUpManager::PowerUpStarted.Invoke(1); }},
      {"PowerUp.SuperSoaker", [] { PowerUpManager::PowerUpStarted.Invoke(6); }},
      {"PowerUp.Swiftness.End", [] { PowerUpManager::PowerUpEnded.Invoke(1); }},
      {"Money", [=] { MoneyGetter::MoneyFound.Invoke(here); }},
      {"HostageFreed", [] { LevelController::OnNpcRescued.Invoke(); }},
      {"Alarm", [] { LevelController::OnAlarm.Invoke(); }},
      {"GuardAlert", [=] { EnemyMovementController::GuardAlerted.Invoke(here); }},
      {"Leap", [=] { EnemyCombatController::EnemyLeap.Invoke(here); }},
      {"Slam", [] { EnemyCombatController::EnemyAttack.Invoke(); }},
      {"WallBreak", [] { Side::WallBreak.Invoke(); }},
      {"Splash", [=] { PlayerCombat::PlayerSplash.Invoke(here); }},
      {"PlayerDeath", [] { PlayerCombat::PlayerDeath.Invoke(); }},
      {"Win", [] { GameManager::LevelEnded.Invoke(true); }},
      {"Lose", [] { GameManager::LevelEnded.Invoke(false); }},
      {"Star", [] { UiEvents::StarShown.Invoke(); }},
      {"Coin", [] { UiEvents::CoinCounted.Invoke(); }},
      {"RewardReady", [] { UiEvents::RewardReady.Invoke(); }},
      {"Button", [] { engine::Button::AnyPressed.Invoke(); }},
      {"BossRoar", [=] { BossController::BossAwake.Invoke(here); }},
      {"BossSwipe", [=] { BossController::BossStrike.Invoke(here); }},
      {"BossSmash", [=] { BossController::BossSmash.Invoke(here); }},
      {"WallBreak", [=] { BossArenaWall::ArenaWallBroken.Invoke(here); }},
  };
  return moments;
}

// The first pass uses the scene as built and the next three follow a reload. The events are static
// and outlive a scene, so a listener left over from an earlier load would show up as a second
// play.
TEST(GameAudio, EachMomentPlaysItsSoundOnceAlsoAfterThreeReloads) {
  HeardGame game;
  for (int load = 0; load < 4; ++load) {
    SCOPED_TRACE(::testing::Message() << "load " << load);
    if (load > 0) {
      game.fixture.scenes.Reload();
      game.Frames(3);
      // The first build counts as a load too, so after the first reload the counter stands at 2.
      ASSERT_EQ(game.fixture.scenes.loads(), load + 1);
    }
    for (const Moment& m : Moments()) {
      SCOPED_TRACE(m.sound);
      // Drops what was played before, so both counts below belong to this one event.
      game.rec->Clear();
      m.raise();
      EXPECT_EQ(game.rec->CountPlayed(game.Sound(m.sound)), 1);
      EXPECT_EQ(game.rec->played().size(), 1u) << "and nothing else";
      game.Frames(2);  // past the repeat gap (two moments share "WallBreak")
    }
  }
}

TEST(GameAudio, StarsInARunClimbAChordAndAPauseStartsAgain) {
  HeardGame game;
  std::vector<float> pitches;
  for (int star = 0; star < 5; ++star) {
    // The wait before the fourth star is longer than kStarRun and so ends the run. The other stars
    // are 20 frames, a third of a second, apart and stay in one run.
    if (star == 3) game.fixture.Seconds(float(game::GameAudio::kStarRun) + 0.2f);
    game.rec->Clear();
    game::UiEvents::StarShown.Invoke();
    ASSERT_EQ(game.rec->played().size(), 1u);
    pitches.push_back(game.rec->played()[0].params.pitch);
    game.Frames(20);
  }
  // A semitone is a factor of 2^(1/12), so a major third of 4 semitones is about 1.26 and a fifth
  // of 7 semitones about 1.498.
  const float third = std::exp2(4.0f / 12), fifth = std::exp2(7.0f / 12);
  EXPECT_FLOAT_EQ(pitches[0], 1);
  EXPECT_FLOAT_EQ(pitches[1], third);
  EXPECT_FLOAT_EQ(pitches[2], fifth);
  EXPECT_FLOAT_EQ(pitches[3], 1) << "a new run";
  EXPECT_FLOAT_EQ(pitches[4], third);
}

TEST(GameAudio, SpatialMomentsSoundFromWhereTheyHappen) {
  HeardGame game;
  game.rec->Clear();
  game::DoorController::DoorOpened.Invoke({3, 0, 4});
  engine::Button::AnyPressed.Invoke();
  // Plays are recorded in the order they were raised: entry 0 is the door and entry 1 the button.
  ASSERT_EQ(game.rec->played().size(), 2u);
  EXPECT_TRUE(game.rec->played()[0].params.spatial);
  EXPECT_EQ(game.rec->played()[0].params.position, engine::Vec3(3, 0, 4));
  EXPECT_FALSE(game.rec->played()[1].params.spatial) << "the interface has no place";
}

// A scripted stretch of play: the game's own moments and some raised here.
std::uint32_t PlayAScript(HeardGame& game) {
  game.StartPlay();
  for (int i = 0; i < 6; ++i) {
    // Moments that shake nothing: the camera's noise differs from load to
    // load (each virtual camera seeds it by its instance number).
    game::EnemyCombatController::EnemyLeap.Invoke({float(i), 0, -2});
    game::DoorController::DoorOpened.Invoke({float(i), 0, 2});
    game.Frames(15);
  }
  // The next draw serves as a fingerprint of the shared generator. Had anything drawn from it a
  // different number of times during the script, this value would almost surely differ.
  return engine::Random::Next();
}

// A run as from a fresh start: the seed, the clock, an empty data folder.
struct FreshRun {
  // Must be built before HeardGame, so that the scene already starts from this seed, clock and
  // folder. The directory is a member, so its path is ready when this body runs.
  FreshRun() {
    engine::Random::Seed(99);
    engine::Time::Reset();
    engine::DataFolder::SetOverride(dir.path());
  }
  hexcape::testing::TempDir dir;
};

// Two runs with sound must match sample for sample. A third run without output must then leave the
// game's generator at the same point as the second one with it.
TEST(GameAudio, ARunMixesTheSameSoundEveryTimeAndLeavesTheGamesDrawsAlone) {
  std::vector<float> first;
  std::uint32_t heardDraw = 0;
  for (int run = 0; run < 2; ++run) {
    FreshRun fresh;
    HeardGame game;
    heardDraw = PlayAScript(game);
    if (run == 0)
      first = game.rec->samples();
    else
      EXPECT_EQ(game.rec->samples(), first);
  }
  // Two silent recordings would also be equal, so this makes sure there was something to compare.
  EXPECT_GT(*std::max_element(first.begin(), first.end()), 0.01f);
  FreshRun fresh;
  HeardGame silent(false);
  EXPECT_EQ(PlayAScript(silent), heardDraw) << "sound draws from its own generator";
}

TEST(GameAudio, FootstepsFollowThePlayersSpeedAndStopWithIt) {
  HeardGame game;
  engine::ScriptedInput input;
  engine::Input::SetSource(&input);
  game.fixture.loop.onInput = [] { engine::Input::BeginFrame(); };
  game.StartPlay();
  // Counts only the footsteps of the given frames, as the record is cleared first.
  auto stepsIn = [&](int frames) {
    game.rec->Clear();
    game.Frames(frames);
    return game.rec->CountPlayed(game.Sound("Footstep"));
  };
  EXPECT_EQ(stepsIn(60), 0) << "standing";
  input.Stick({0, 1});
  game.Frames(30);  // up to speed
  const float speed = glm::length(game::LevelController::levelSingleton->player->velocity());
  // 120 frames are 2 s, in which the player covers 2 * speed, so about 2 * speed / stride steps
  // are due. The margin of 1.5 allows for part strides at either end of the window.
  const int steps = stepsIn(120);
  const float stride = SoundBank::Shared().footsteps().stride;
  EXPECT_NEAR(steps, 2 * speed / stride, 1.5f) << "speed " << speed;
  // At a speed near zero the check above would pass with no steps at all, so this one demands that
  // the player really walked.
  EXPECT_GE(steps, 2);
  input.Stick({0, 0});
  game.Frames(30);
  EXPECT_EQ(stepsIn(60), 0) << "stopped";
  // The scripted input is a local that is destroyed before the game, so it is detached while it
  // still exists.
  engine::Input::SetSource(nullptr);
  engine::Input::Reset();
}

TEST(GameAudio, ARealPressSoundsTheButton) {
  HeardGame game;
  // Gives the scene the same 0.6 s that StartPlay waits before its press.
  game.fixture.Seconds(0.6f);
  game.rec->Clear();
  // The event is not raised by hand here: the sound must follow from the button's own Press.
  ASSERT_TRUE(game.Press("Play"));
  EXPECT_EQ(game.rec->CountPlayed(game.Sound("Button")), 1);
  game.Frames(10);
  EXPECT_GT(game.rec->Peak(), 0.0f);
}

TEST(GameAudio, ThePlayersVolumesApplyAtOnce) {
  using game::PlayerSettings;
  HeardGame game;
  game.Frames(120);  // the menu's loop has faded in
  auto loudness = [&] {
    // The samples hold two channels, so half their number is the frame at which the new stretch
    // starts. Measuring from there keeps earlier, louder sound out of the peak.
    const std::size_t from = game.rec->samples().size() / 2;
    game.Frames(30);
    return game.rec->Peak(from + 512);  // past one block of the gain's glide
  };
  EXPECT_GT(loudness(), 0.02f);
  PlayerSettings::SetMasterVolume(0);
  EXPECT_EQ(loudness(), 0.0f);
  PlayerSettings::SetMasterVolume(100);
  PlayerSettings::SetMusicVolume(0);
  // With the master volume back at 100, silence shows that the menu's loop was all that could be
  // heard. The effect checks that follow rely on that.
  EXPECT_EQ(loudness(), 0.0f);
  PlayerSettings::SetEffectsVolume(0);
  game::UiEvents::StarShown.Invoke();
  EXPECT_EQ(loudness(), 0.0f) << "an effect at effects volume 0";
  PlayerSettings::SetEffectsVolume(100);
  // The music is still at 0, so whatever is heard now comes from this effect.
  game::UiEvents::CoinCounted.Invoke();
  EXPECT_GT(loudness(), 0.0f);
  PlayerSettings::SetMusicVolume(100);
  EXPECT_GT(loudness(), 0.02f);
}

TEST(MusicDirector, TheMenuThenPlayThenTheAlarmThenTheBossThenTheEnd) {
  HeardGame game;
  // The loops are compared by address, so this checks which loop the mixer holds, not how loud it
  // is.
  EXPECT_EQ(game.rec->mixer().music(), game.Loop("Menu"));
  game.StartPlay();
  EXPECT_EQ(game.rec->mixer().music(), game.Loop("Play"));

  // The first detection of the level raises the alarm (the first level has
  // no guards: a stand-in notices).
  game::LevelController& level = *game::LevelController::levelSingleton;
  level.PlayerDetected(game.fixture.scene().CreateObject("Watcher"));
  game.Frames(2);
  EXPECT_EQ(game.rec->mixer().music(), game.Loop("Alarm"));

  level.BeginBossFight();
  game.Frames(2);
  EXPECT_EQ(game.rec->mixer().music(), game.Loop("Boss"));

  game::GameManager::Singleton->OnEndGame(true);
  game.Frames(2);
  EXPECT_EQ(game.rec->mixer().music(), nullptr) << "quiet for the fanfare";
  // Waits half a second beyond the silence, after which the menu's loop must be back.
  game.fixture.Seconds(float(game::MusicDirector::kEndSilence) + 0.5f);
  game.Frames(2);
  EXPECT_EQ(game.rec->mixer().music(), game.Loop("Menu"));
}

TEST(MusicDirector, APauseKeepsThePlayLoopLower) {
  HeardGame game;
  game.StartPlay();
  game.Frames(120);  // faded in
  auto peak = [&] {
    const std::size_t from = game.rec->samples().size() / 2;
    // 1060 frames are about 17.7 s, so each measurement takes in the loop's loudest moment
    // wherever in the loop it begins. A shorter stretch could compare a loud passage with a quiet
    // one.
    game.Frames(1060);  // the whole loop (17.1 s) and more
    return game.rec->Peak(from + 512);
  };
  const float playing = peak();
  game::GameManager::Singleton->TogglePause();
  const float paused = peak();
  EXPECT_EQ(game.rec->mixer().music(), game.Loop("Play"));
  // The ratio of the two peaks gives the duck factor whatever the level of the loop itself.
  EXPECT_NEAR(paused / playing, game::MusicDirector::kPauseDuck, 0.1f);
  game::GameManager::Singleton->TogglePause();
  EXPECT_NEAR(peak() / playing, 1.0f, 0.15f);
}

}  // namespace
