// The camera rig on its own prefab: which virtual camera is live as the
// level goes from menu to play, boss fight and results; following a moving
// player; the detection focus; the field of view's easing and the
// assist-mode bonus.
#include "game/camera/CameraController.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/CameraBrain.hpp"
#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "game/data/CameraData.hpp"
#include "game/prefabs/CameraPrefabs.hpp"
#include "game/scenes/Placement.hpp"
#include "game/session/GameManager.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::VirtualCamera;
using game::CameraController;

// Runs the camera rig in a small scene and checks which virtual camera is live, what it follows
// and how wide it sees. Rig places the prefab beside a session, a player, a guard and this probe,
// which takes the shake component's place and records the calls made through CameraFeedback. The
// controller picks a view by changing camera priorities, and the scene's CameraBrain then reports
// the live one. Menu takeover, focus, easing and assist bonus run on scene time, so the tests step
// frames between acting and checking. Tests that need a settled in-game view call Play first.
class FeedbackProbe : public game::CameraFeedback {
 public:
  std::vector<game::CameraShakeSettings> shakes;
  int vibrations = 0;
  void ShakeCamera(const game::CameraShakeSettings& s) override { shakes.push_back(s); }
  void Vibrate() override { ++vibrations; }
  void OnBossAttack() override { ++bossAttacks; }
  int bossAttacks = 0;
};

// The rig as the game places it, a player, a guard and a session controller.
struct Rig {
  Rig() {
    game::RegisterCameraPrefabs();
    engine::Scene& s = f.scene();
    // The batch lives to the end of the constructor, so it spans the creation of the objects and
    // the fields set on them here.
    engine::Scene::Batch batch(s);
    session = &s.CreateObject("GameManager").AddComponent<game::GameManager>();
    session->_levelSettings =
        session->_levelTemplateSettings = {std::make_shared<const game::LevelSettings>()};
    // Tests that want assist mode off or late overwrite this before calling Play, with 1e6 or 4
    // seconds.
    session->_assistModeTimer = 0;  // assist mode from the first frame of play
    rig = game::Place(s, "CameraController", Vec3(0)).GetComponent<CameraController>();
    feedback = &s.CreateObject("Shake").AddComponent<FeedbackProbe>();
    rig->cameraShake = feedback;
    player = &s.CreateObject("Player");
    guard = &s.CreateObject("Guard");
    // Away from the origin, where the player stands, so that the two targets are at different
    // places.
    guard->transform().SetPosition(Vec3(6, 0, 3));
  }
  // The brain, not the controller, decides which camera is live, so tests that change a priority
  // step at least one frame before asking.
  VirtualCamera* Live() { return f.scene().GetSystem<engine::CameraBrain>().liveCamera(); }
  VirtualCamera& InGame() { return *rig->_inGameCamera; }
  // Priorities of over-view, in-game, boss fight, results, main menu.
  std::vector<int> Priorities() {
    return {rig->_overViewCamera->priority(), rig->_inGameCamera->priority(),
            rig->_bossFightCamera->priority(), rig->_resultsCamera->priority(),
            rig->_mainMenuCam->priority()};
  }
  // Init, the menu, then play with the start blend over.
  void Play() {
    // The 2.1 s carry the rig past the menu camera's takeover at 2 s, so that delayed step does
    // not fall into a test's own timeline. Both starts are needed: the session's for easing and
    // the assist timer, the rig's for the in-game priority. The 2.5 s of play at the end already
    // count towards the assist timer.
    rig->Init(*player);
    f.Seconds(2.1f);
    session->StartGame();
    rig->StartGame();
    f.Seconds(2.5f);
  }

  hexcape::testing::SceneFixture f;
  game::GameManager* session = nullptr;
  CameraController* rig = nullptr;
  FeedbackProbe* feedback = nullptr;
  GameObject* player = nullptr;
  GameObject* guard = nullptr;
};

TEST(CameraRig, TheLiveCameraFollowsTheLevelFromMenuToResults) {
  Rig r;
  r.f.Frames(1);
  const game::CameraData d = game::LoadCameraData(game::CameraDataPath());
  EXPECT_EQ(r.Priorities(),
            (std::vector<int>{d.overView.priority, d.inGame.priority, d.bossFight.priority,
                              d.results.priority, d.mainMenu.priority}));
  EXPECT_EQ(r.Live(), r.rig->_overViewCamera.get());

  r.rig->Init(*r.player);
  EXPECT_EQ(r.rig->_player.get(), r.player);
  EXPECT_EQ(r.rig->_resultsCamera->follow.get(), r.player);
  EXPECT_EQ(r.rig->_bossFightCamera->follow.get(), r.player);
  // The menu camera gets its target only when it takes over, unlike the results and boss cameras,
  // which follow the player from Init on.
  EXPECT_EQ(r.rig->_mainMenuCam->follow.get(), nullptr);
  // 1.9 s and then 0.2 s more straddle the takeover at 2 s: the over-view is still live at 1.9 s,
  // the menu camera at 2.1 s.
  r.f.Seconds(1.9f);
  EXPECT_EQ(r.Live(), r.rig->_overViewCamera.get()) << "the menu takes over 2 s after Init";
  r.f.Seconds(0.2f);
  EXPECT_EQ(r.Live(), r.rig->_mainMenuCam.get());
  EXPECT_EQ(r.rig->_mainMenuCam->follow.get(), r.player);
  EXPECT_EQ(r.rig->_mainMenuCam->priority(), 2);

  r.rig->StartGame();
  r.f.Frames(1);
  EXPECT_EQ(r.Live(), r.rig->_inGameCamera.get());
  EXPECT_EQ(r.InGame().follow.get(), r.player);
  EXPECT_EQ(r.InGame().priority(), 3);

  r.rig->SetResultsCamera();
  r.f.Frames(1);
  EXPECT_EQ(r.Live(), r.rig->_resultsCamera.get());
  // Results wins with 1 because over-view, in-game and menu drop to 0. The boss camera keeps its
  // file priority, as there was no boss fight.
  EXPECT_EQ(r.Priorities(), (std::vector<int>{0, 0, d.bossFight.priority, 1, 0}));
}

// Reads the priorities right after each call with no frame in between, so the controller has to
// set them within the call itself. Only the init step lets time pass, because the menu's 2 arrives
// 2 s after Init.
TEST(CameraRig, PrioritiesAtEachMomentOfANormalAndABossLevel) {
  const game::CameraData d = game::LoadCameraData(game::CameraDataPath());
  const int boss = d.bossFight.priority;
  using P = std::vector<int>;
  const auto init = [](Rig& r) {
    r.rig->Init(*r.player);
    r.f.Seconds(2.1f);
  };
  const auto start = [](Rig& r) { r.rig->StartGame(); };
  const auto bossFight = [](Rig& r) { r.rig->SetBossCamera(); };
  const auto results = [](Rig& r) { r.rig->SetResultsCamera(); };
  const P scene = {d.overView.priority, d.inGame.priority, boss, d.results.priority,
                   d.mainMenu.priority};
  const P menu = {d.overView.priority, d.inGame.priority, boss, d.results.priority, 2};
  // Play goes above the menu with 3 and leaves the menu at 2 instead of lowering it. The drop to 0
  // comes later, with the boss fight or the results.
  const P play = {d.overView.priority, 3, boss, d.results.priority, 2};
  // Each moment with the priorities after it: over-view, in-game, boss
  // fight, results, main menu.
  struct Level {
    const char* what;
    std::vector<std::pair<std::function<void(Rig&)>, P>> moments;
  };
  const Level levels[] = {
      {"normal", {{init, menu}, {start, play}, {results, {0, 0, boss, 1, 0}}}},
      {"boss",
       {{init, menu}, {start, play}, {bossFight, {0, 0, 1, 0, 0}}, {results, {0, 0, 1, 1, 0}}}},
      {"set by hand",
       {{init, menu},
        {start, play},
        {[](Rig& r) { r.rig->SetPriority(7); },
         {d.overView.priority, 7, boss, d.results.priority, 2}}}},
  };
  for (const Level& level : levels) {
    SCOPED_TRACE(level.what);
    // A fresh rig for each row, since the moments build on each other and leave the priorities
    // changed.
    Rig r;
    r.f.Frames(1);
    EXPECT_EQ(r.Priorities(), scene);
    int step = 0;
    for (const auto& [act, expected] : level.moments) {
      SCOPED_TRACE(step++);
      act(r);
      EXPECT_EQ(r.Priorities(), expected);
    }
  }
}

// Both cameras hold priority 1 at the end, so priority alone does not settle it; the results
// camera, raised last, must be the live one.
TEST(CameraRig, BossFightViewThenResultsWinTheTie) {
  Rig r;
  r.Play();
  r.rig->SetBossCamera();
  r.f.Frames(1);
  EXPECT_EQ(r.Live(), r.rig->_bossFightCamera.get());
  EXPECT_EQ(r.rig->_bossFightCamera->follow.get(), r.player);

  r.rig->SetResultsCamera();
  r.f.Frames(1);
  EXPECT_EQ(r.Live(), r.rig->_resultsCamera.get());
}

TEST(CameraRig, TheInGameViewFollowsAMovingPlayerSmoothly) {
  Rig r;
  r.Play();
  const auto& brain = r.f.scene().GetSystem<engine::CameraBrain>();
  const Vec3 offset = r.InGame().followOffset;
  // The player stands at the origin, so a settled camera sits at its follow offset.
  EXPECT_LT(glm::distance(brain.state().position, offset), 1e-3f);

  // A step of 4 units: the camera lags behind, then settles over it.
  r.player->transform().SetPosition(Vec3(4, 0, 0));
  r.f.Frames(1);
  // Taking the offset away leaves how far the camera has moved towards the player: 0 would mean it
  // did not react, 4 that it jumped there without damping.
  const float lag = brain.state().position.x - offset.x;
  EXPECT_GT(lag, 0.0f);
  EXPECT_LT(lag, 4.0f);
  r.f.Seconds(3);
  EXPECT_LT(glm::distance(brain.state().position, Vec3(4, 0, 0) + offset), 1e-2f);
  // The view looks down onto the player, who stays in the middle band.
  const Vec3 toPlayer = glm::normalize(Vec3(4, 0, 0) - brain.state().position);
  const Vec3 forward = brain.state().rotation * engine::vec3::forward;
  // Both vectors have unit length, so the dot product is the cosine of the player's angle off the
  // view's axis, and a larger value means a smaller angle. With a field of view of 60 degrees the
  // player must lie within 30 degrees, a dot product above about 0.866.
  EXPECT_GT(glm::dot(toPlayer, forward),
            std::cos(r.InGame().fieldOfView * 0.5f * engine::kDeg2Rad));
}

TEST(CameraRig, DetectionFocusesOnTheGuardThenReturnsToThePlayer) {
  Rig r;
  r.Play();
  r.rig->UpdateFOV(55);  // a power-up's view before the detection
  r.rig->GetDetected(*r.guard);
  EXPECT_EQ(r.InGame().follow.get(), r.guard);
  EXPECT_EQ(r.rig->_currentFOV, r.rig->_zoomInFOV);
  ASSERT_EQ(r.feedback->shakes.size(), 1u);
  // Detection sends a zero shake, which in CameraShake cuts a running shake instead of starting
  // one.
  EXPECT_EQ(r.feedback->shakes[0].amplitude, 0.0f);
  EXPECT_EQ(r.feedback->shakes[0].duration, 0.0f);
  EXPECT_EQ(r.feedback->vibrations, 1);
  EXPECT_EQ(r.Live(), r.rig->_inGameCamera.get()) << "the same camera, no blend";

  // Stops 0.1 s before the focus ends; the 0.2 s below then carry it 0.1 s past the end.
  r.f.Seconds(r.rig->_detectedTransitionDuration - 0.1f);
  EXPECT_EQ(r.InGame().follow.get(), r.guard);
  r.f.Seconds(0.2f);
  EXPECT_EQ(r.InGame().follow.get(), r.player);
  EXPECT_EQ(r.rig->_currentFOV, r.rig->_detectedFOV) << "replaces the power-up's view";
  r.rig->UpdateFOV(0);  // the power-up ends
  EXPECT_EQ(r.rig->_currentFOV, r.rig->_baseFOV);
}

TEST(CameraRig, OverlappingFocusesReturnToThePlayer) {
  Rig r;
  r.Play();
  GameObject& second = r.f.scene().CreateObject("Second Guard");
  // Timeline: this focus would end at 1.0 s with view 44, and the second starts at 0.5 s and ends
  // at 1.5 s with view 46. At 1.2 s the first end has passed, yet the second guard and its 32 must
  // still hold; at 1.7 s the player and 46 are back.
  r.rig->Focus(*r.guard, 30, 1, 44, {}, {});
  r.f.Seconds(0.5f);
  r.rig->Focus(second, 32, 1, 46, {}, {});
  r.f.Seconds(0.7f);
  EXPECT_EQ(r.InGame().follow.get(), &second) << "the first focus's end does not cut the second";
  EXPECT_EQ(r.rig->_currentFOV, 32);
  r.f.Seconds(0.5f);
  EXPECT_EQ(r.InGame().follow.get(), r.player);
  EXPECT_EQ(r.rig->_currentFOV, 46);

  // Without a shake component the focus still runs.
  r.rig->cameraShake = nullptr;
  // With 0 for both views, the base view must hold during the focus as well as after it.
  r.rig->Focus(second, 0, 0.5f, 0, {}, {});
  EXPECT_EQ(r.rig->_currentFOV, r.rig->_baseFOV) << "0 or less: the base view";
  r.f.Seconds(0.6f);
  EXPECT_EQ(r.InGame().follow.get(), r.player);
  EXPECT_EQ(r.rig->_currentFOV, r.rig->_baseFOV);
}

TEST(CameraRig, UpdateFovTakesPositiveValuesElseTheBase) {
  Rig r;
  const int base = r.rig->_baseFOV;
  const struct { int fov, expected; } cases[] = {{55, 55}, {1, 1}, {0, base}, {-7, base}};
  for (const auto& c : cases) {
    r.rig->UpdateFOV(c.fov);
    EXPECT_EQ(r.rig->_currentFOV, c.expected) << c.fov;
  }
  // Moves away from the base first, because the last case above already ended there and
  // GetUndetected would have nothing to show.
  r.rig->UpdateFOV(60);
  r.rig->GetUndetected();
  EXPECT_EQ(r.rig->_currentFOV, base);
}

TEST(CameraRig, FieldOfViewEasesOnlyDuringPlay) {
  Rig r;
  r.rig->_assistModeFoVIncrease = 0;  // no bonus in this test
  r.Play();
  VirtualCamera& cam = r.InGame();
  r.rig->UpdateFOV(60);
  const float before = cam.fieldOfView;
  r.f.Frames(1);
  const float dt = 1.0f / 60.0f;
  // Each frame closes a share dt of the remaining gap: from 40 towards 60, the first frame would
  // add 20/60, about 0.33 degrees. The steps shrink as the gap does, so the later checks wait
  // several seconds and allow a tolerance.
  EXPECT_NEAR(cam.fieldOfView, before + (60 - before) * dt, 1e-4f);
  r.f.Seconds(8);
  EXPECT_NEAR(cam.fieldOfView, 60, 0.5f);

  r.session->isPlaying = false;
  // Changes the wanted view only; the lens stays near 60 because the easing does not run out of
  // play.
  r.rig->UpdateFOV(20);
  r.f.Seconds(1);
  EXPECT_NEAR(cam.fieldOfView, 60, 0.5f) << "held while not playing";
  r.rig->SetPriority(7);
  EXPECT_EQ(cam.priority(), 7);
}

TEST(CameraRig, AssistModeWidensTheViewLittleByLittle) {
  Rig r;
  r.rig->_assistModeFoVIncrease = 6;
  r.rig->_assistModeFoVChangeSpeed = 2;
  r.Play();  // 2.5 s of play, assist mode on from the first frame
  ASSERT_EQ(r.session->AssitMode(), 1);
  EXPECT_NEAR(r.rig->assistModeFoVBonus(), 5, 0.1f);
  // The bonus stands near 5 after 2.5 s at 2 degrees a second. Another second would make it 7, so
  // the exact 6 read next comes from the cap.
  r.f.Seconds(1);
  EXPECT_EQ(r.rig->assistModeFoVBonus(), 6.0f) << "capped at the largest bonus";
  r.rig->UpdateFOV(50);
  // Leaves time for the lens to settle at 50 + 6 = 56. A new view does not reset the bonus.
  r.f.Seconds(12);
  EXPECT_NEAR(r.InGame().fieldOfView, 56, 0.1f) << "added to whatever the view is";
}

TEST(CameraRig, AssistModeOffAddsNoBonus) {
  Rig r;
  // Far longer than the test plays, so the timer cannot run out.
  r.session->_assistModeTimer = 1e6f;
  r.Play();
  ASSERT_EQ(r.session->AssitMode(), 0);
  EXPECT_EQ(r.rig->assistModeFoVBonus(), 0.0f);
  r.f.Seconds(10);
  EXPECT_NEAR(r.InGame().fieldOfView, float(r.rig->_currentFOV), 0.01f);
}

TEST(CameraRig, TheBonusGrowsOnlyFromTheMomentAssistModeComesOn) {
  Rig r;
  r.rig->_assistModeFoVIncrease = 6;
  r.rig->_assistModeFoVChangeSpeed = 2;
  r.session->_assistModeTimer = 4;  // on after 4 s of play
  r.Play();                         // 2.5 s of play
  ASSERT_EQ(r.session->AssitMode(), 0);
  EXPECT_EQ(r.rig->assistModeFoVBonus(), 0.0f);
  r.session->TogglePause();
  // 2.5 s of play and 3 s of pause make 5.5 s, past the timer's 4, so assist mode would already be
  // on if paused time counted.
  r.f.Seconds(3);
  EXPECT_EQ(r.session->AssitMode(), 0) << "the timer counts play only";
  r.session->TogglePause();
  r.f.Seconds(2.5f);  // on after 1.5 s of this, then 1 s at 2 degrees a second
  ASSERT_EQ(r.session->AssitMode(), 1);
  EXPECT_NEAR(r.rig->assistModeFoVBonus(), 2, 0.1f);
}

TEST(CameraRig, PlayBeforeInitAndARigWithoutCamerasAreHandled) {
  Rig r;
  r.rig->StartGame();  // no player yet: the in-game camera takes over in place
  r.f.Frames(2);
  EXPECT_EQ(r.Live(), r.rig->_inGameCamera.get());
  EXPECT_EQ(r.InGame().follow.get(), nullptr);
  r.rig->Init(*r.player);
  EXPECT_EQ(r.InGame().follow.get(), r.player) << "then follows the player once placed";
  r.f.Seconds(2.1f);
  EXPECT_EQ(r.Live(), r.rig->_inGameCamera.get()) << "the menu's 2 stays below play's 3";

  // This controller is added without the prefab, so its camera fields are unfilled and each call
  // below has to cope with that. The 3 s let delayed steps, such as the menu's takeover at 2 s,
  // run in the same state.
  CameraController& bare = r.f.scene().CreateObject("Bare").AddComponent<CameraController>();
  bare.Init(*r.player);
  bare.StartGame();
  bare.SetBossCamera();
  bare.SetResultsCamera();
  bare.GetDetected(*r.guard);
  r.f.Seconds(3);
  EXPECT_EQ(bare._player.get(), r.player);
}

}  // namespace
