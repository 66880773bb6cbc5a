/*
 * Checks which virtual camera the brain makes live and how the view travels when that choice
 * changes. The scene tests set up cameras, change their priority or remove them, step frames, and
 * then read the pose from the brain; a change shows only once a frame has run. Frames last 1/60 s,
 * so the frame counts stand for exact parts of a blend. The last two tests need no scene: they
 * look up and parse the blend rules that the brain takes through SetBlends.
 */
#include "engine/camera/CameraBrain.hpp"

#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::CameraBlends;
using engine::CameraBrain;
using engine::CameraState;
using engine::Quat;
using engine::Vec3;
using engine::VirtualCamera;
using hexcape::testing::SceneFixture;

// The scene must be declared before the brain, because members are initialised in order and the
// brain is fetched from the scene.
struct CameraBrainTest : ::testing::Test {
  SceneFixture f;
  CameraBrain& brain = f.scene().GetSystem<CameraBrain>();

  // The scene owns the camera, so the reference holds only until its object is destroyed. The name
  // matters too: blend rules match cameras by it.
  VirtualCamera& Camera(const char* name, int priority, Vec3 at, float fov = 60) {
    auto& go = f.scene().CreateObject(name);
    go.transform().SetPosition(at);
    auto& cam = go.AddComponent<VirtualCamera>(priority);
    cam.fieldOfView = fov;
    return cam;
  }
};

TEST_F(CameraBrainTest, WithNoCameraTheStateIsADefaultPose) {
  f.Frames(2);
  const CameraState& s = brain.state();
  EXPECT_EQ(s.position, Vec3(0, 1, -10));
  EXPECT_EQ(s.rotation, Quat(1, 0, 0, 0));
  EXPECT_EQ(s.fieldOfView, 60.0f);
  EXPECT_EQ(brain.liveCamera(), nullptr);
}

// The first camera is a cut, not a two-second blend from the default pose.
TEST_F(CameraBrainTest, TheFirstCameraIsShownAtOnce) {
  auto& a = Camera("A", 1, Vec3(3, 4, 5), 40);
  f.Frames(1);
  EXPECT_EQ(brain.liveCamera(), &a);
  EXPECT_FALSE(brain.isBlending());
  EXPECT_EQ(brain.state().position, Vec3(3, 4, 5));
  EXPECT_EQ(brain.state().fieldOfView, 40.0f);
  EXPECT_TRUE(a.IsLive());
}

// Equal priorities go to the camera raised last. Each change is followed by a frame, since the
// brain picks again only then.
TEST_F(CameraBrainTest, TheLiveCameraFollowsPrioritiesAndTies) {
  auto& a = Camera("A", 2, Vec3(0));
  auto& b = Camera("B", 1, Vec3(0));
  auto& c = Camera("C", 1, Vec3(0));
  f.Frames(1);
  EXPECT_EQ(brain.liveCamera(), &a);  // highest

  b.SetPriority(3);
  f.Frames(1);
  EXPECT_EQ(brain.liveCamera(), &b);

  c.SetPriority(3);  // raised to b's level later: c wins the tie
  f.Frames(1);
  EXPECT_EQ(brain.liveCamera(), &c);

  b.SetPriority(3);  // same value: not a raise
  f.Frames(1);
  EXPECT_EQ(brain.liveCamera(), &c);
  // Prioritize renews b's place among equals without a change of priority, which SetPriority with
  // the same value does not do.
  b.Prioritize();
  f.Frames(1);
  EXPECT_EQ(brain.liveCamera(), &b);

  b.SetEnabled(false);  // the live camera goes: the next best takes over
  f.Frames(1);
  EXPECT_EQ(brain.liveCamera(), &c);
  a.SetPriority(0);
  b.SetEnabled(true);  // enabling counts as the latest raise
  f.Frames(1);
  EXPECT_EQ(brain.liveCamera(), &b);

  // With b and c gone, a is the only camera left and becomes live in spite of its priority of 0.
  f.scene().Destroy(b.gameObject());
  f.scene().Destroy(c.gameObject());
  f.Frames(2);
  EXPECT_EQ(brain.liveCamera(), &a);
}

TEST_F(CameraBrainTest, ACameraChangeBlendsOverTwoSecondsAndEndsExactlyOnTheNewCamera) {
  auto& a = Camera("A", 1, Vec3(0, 0, 0), 40);
  a.transform().SetRotation(engine::Euler(0, 0, 0));
  // Uneven numbers, so that an end pose reached by interpolation would show its rounding in the
  // exact comparisons below.
  auto& b = Camera("B", 0, Vec3(10.3f, 2.1f, -7.7f), 70);
  b.transform().SetRotation(engine::Euler(30, 90, 0));
  f.Frames(1);
  b.SetPriority(2);
  f.Frames(1);
  EXPECT_EQ(brain.liveCamera(), &b);
  EXPECT_TRUE(brain.isBlending());
  EXPECT_EQ(brain.state().position, Vec3(0, 0, 0));  // the blend starts where the view was

  // 60 frames are 1 s of the 2 s blend. Half way from 0 to 10.3 is 5.15, and half way from 40 to
  // 70 degrees is 55.
  f.Frames(60);  // half way: InOutSine is at 0.5
  EXPECT_NEAR(brain.state().position.x, 5.15f, 0.05f);
  EXPECT_NEAR(brain.state().fieldOfView, 55.0f, 0.2f);
  EXPECT_NEAR(brain.blendProgress(), 0.5f, 0.01f);

  f.Frames(60);
  EXPECT_FALSE(brain.isBlending());
  EXPECT_EQ(brain.state().position, b.state().position);
  EXPECT_EQ(brain.state().rotation, b.state().rotation);
  EXPECT_EQ(brain.state().fieldOfView, 70.0f);
  EXPECT_EQ(brain.state().position, Vec3(10.3f, 2.1f, -7.7f));
}

TEST_F(CameraBrainTest, ABlendTracksAMovingSourceAndAnInterruptionStartsFromTheScreen) {
  auto& a = Camera("A", 1, Vec3(0));
  auto& b = Camera("B", 0, Vec3(10, 0, 0));
  auto& c = Camera("C", 0, Vec3(0, 0, 20));
  f.Frames(1);
  b.SetPriority(2);
  f.Frames(1);
  // The blend reads its source afresh on each frame. Had it kept the pose from its start, half way
  // between 0 and 10 would be 5, not 0.
  a.transform().SetPosition(Vec3(-10, 0, 0));  // the source moves during the blend
  f.Frames(60);
  EXPECT_NEAR(brain.state().position.x, 0.0f, 0.1f);  // half way between -10 and 10

  // The new blend starts from the mixed pose on screen, near x = 0. Starting from b, the live
  // camera at this point, would jump to x = 10.
  c.SetPriority(3);
  f.Frames(1);
  const Vec3 start = brain.state().position;
  EXPECT_NEAR(start.x, 0.0f, 0.1f);  // no jump
  EXPECT_NEAR(start.z, 0.0f, 0.1f);
  f.Seconds(2.1f);
  EXPECT_EQ(brain.state().position, Vec3(0, 0, 20));
}

TEST_F(CameraBrainTest, BlendRulesFromDataCanCutOrChangeTheBlend) {
  auto blends = CameraBlends::Parse(R"({
    "default": { "ease": "Linear", "time": 1 },
    "custom": [ { "from": "*", "to": "Results", "ease": "Linear", "time": 0 },
                { "from": "Menu", "to": "Game", "ease": "InOutSine", "time": 0.5 } ] })",
                                    "blends");
  ASSERT_TRUE(blends);
  brain.SetBlends(blends);
  auto& menu = Camera("Menu", 1, Vec3(0));
  auto& game = Camera("Game", 0, Vec3(4, 0, 0));
  auto& results = Camera("Results", 0, Vec3(0, 9, 0));
  f.Frames(1);
  // BlendFor only looks the rule up, so it can be asked before any switch happens.
  EXPECT_EQ(brain.BlendFor(&menu, game).time, 0.5f);
  game.SetPriority(2);
  f.Frames(1);
  f.Frames(15);  // 0.25 s of 0.5
  EXPECT_NEAR(brain.state().position.x, 2.0f, 0.05f);
  // 15 + 16 frames make 31, one more than the 30 of a 0.5 s blend, so rounding in the summed time
  // cannot leave it unfinished.
  f.Frames(16);
  EXPECT_EQ(brain.state().position, Vec3(4, 0, 0));

  results.SetPriority(3);  // a cut
  f.Frames(1);
  EXPECT_FALSE(brain.isBlending());
  EXPECT_EQ(brain.state().position, Vec3(0, 9, 0));

  // The rule with "*" covers any camera going to Results, not Results going elsewhere, so this
  // pair falls to the default.
  EXPECT_EQ(brain.BlendFor(&results, menu).time, 1.0f);  // the default
  EXPECT_EQ(brain.BlendFor(&results, menu).ease, engine::Ease::Linear);
}

TEST_F(CameraBrainTest, BlendsStopWhileTimeIsPausedUnlessTimeScaleIsIgnored) {
  Camera("A", 1, Vec3(0));
  auto& b = Camera("B", 0, Vec3(10, 0, 0));
  f.Frames(1);
  b.SetPriority(2);
  f.Frames(1);
  // Frames still run at scale 0, but the blend gets no time from them. With ignoreTimeScale set,
  // the same blend goes on and finishes.
  engine::Time::SetTimeScale(0);
  f.Frames(30);
  EXPECT_EQ(brain.state().position, Vec3(0));
  brain.ignoreTimeScale = true;
  f.Seconds(2.1f);
  EXPECT_EQ(brain.state().position, Vec3(10, 0, 0));
}

// The view keeps its last pose and does not return to the default pose of a scene that never had a
// camera.
TEST_F(CameraBrainTest, WhenEveryCameraIsGoneTheLastPoseStays) {
  auto& a = Camera("A", 1, Vec3(1, 2, 3));
  f.Frames(1);
  f.scene().Destroy(a.gameObject());
  f.Frames(2);
  EXPECT_EQ(brain.liveCamera(), nullptr);
  EXPECT_EQ(brain.state().position, Vec3(1, 2, 3));
}

// The order of the list does not decide: A to B matches all three rules and takes the exact one,
// though it stands last. C to D matches none and gets the default.
TEST(CameraBlends, LookupPrefersTheExactPairThenAnyToThenFromAny) {
  CameraBlends b;
  b.defaultBlend.time = 2;
  b.custom = {{"A", "*", {engine::Ease::Linear, 3}},
              {"*", "B", {engine::Ease::Linear, 4}},
              {"A", "B", {engine::Ease::Linear, 5}}};
  EXPECT_EQ(b.Find("A", "B").time, 5);
  EXPECT_EQ(b.Find("C", "B").time, 4);
  EXPECT_EQ(b.Find("A", "C").time, 3);
  EXPECT_EQ(b.Find("C", "D").time, 2);
}

TEST(CameraBlends, BadAssetsAreOneErrorLineNamingTheField) {
  const struct {
    const char* json;
    const char* field;
  } cases[] = {
      {"nope", "valid JSON"},
      {R"({ "default": { "ease": "Smooth", "time": 2 } })", "default.ease"},
      {R"({ "default": { "ease": "Linear", "time": -1 } })", "default.time"},
      {R"({ "default": { "ease": "Linear" } })", "default.time"},
      {R"({ "custom": [ { "from": "A", "ease": "Linear", "time": 1 } ] })", "custom[0].to"},
      {R"({ "custom": {} })", "custom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // A capture for each case, so that its error count starts at 0.
    engine::Log::Capture log;
    EXPECT_FALSE(CameraBlends::Parse(c.json, "data/camera/blends.json"));
    // Stops the test when nothing was logged, because the failure message below reads the first
    // line.
    ASSERT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.Contains("data/camera/blends.json"));
    EXPECT_TRUE(log.Contains(c.field)) << log.lines()[0].text;
  }
  engine::Log::Capture log;
  // The file that ships with the game must parse without an error and hold the same 2 s InOutSine
  // that the scene tests see without SetBlends.
  auto shipped = CameraBlends::Load(std::string(HEXCAPE_DATA_SOURCE_DIR) + "/camera/blends.json");
  ASSERT_TRUE(shipped);
  EXPECT_EQ(shipped->defaultBlend.time, 2.0f);
  EXPECT_EQ(shipped->defaultBlend.ease, engine::Ease::InOutSine);
  EXPECT_EQ(log.errors(), 0);
}

}  // namespace
