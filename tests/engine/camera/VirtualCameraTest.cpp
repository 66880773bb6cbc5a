/*
 * Checks the pose that a virtual camera works out and the brain shows. The position comes from the
 * camera's own transform or from a followed target with offset and damping, the rotation from the
 * transform or a look-at target, and noise is added on top. The fixture has a single camera, so
 * the brain's state after a frame is that camera's pose with no blend mixed in. The remaining
 * tests cover the noise itself: that it repeats for a seed, and how bad profiles are reported.
 */
#include "engine/camera/VirtualCamera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/CameraBrain.hpp"
#include "engine/camera/NoiseProfile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/tween/Tweens.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::CameraBrain;
using engine::NoiseProfile;
using engine::Vec3;
using engine::VirtualCamera;
using hexcape::testing::SceneFixture;

// Loading gives null on failure, which is why tests assert on the profile before they rely on it.
std::shared_ptr<const NoiseProfile> Shake() {
  return NoiseProfile::Load(std::string(HEXCAPE_DATA_SOURCE_DIR) + "/camera/noise/Shake.json");
}

// Declaration order matters: the player, the camera and the brain are all taken from the scene in
// f.
struct VirtualCameraTest : ::testing::Test {
  SceneFixture f;
  engine::GameObject& player = f.scene().CreateObject("Player");
  VirtualCamera& cam = f.scene().CreateObject("Cam").AddComponent<VirtualCamera>(5);
  CameraBrain& brain = f.scene().GetSystem<CameraBrain>();
};

TEST_F(VirtualCameraTest, FollowsItsTargetWithAWorldOrTargetLocalOffset) {
  player.transform().SetPosition(Vec3(2, 0, 3));
  player.transform().SetRotation(engine::Euler(0, 90, 0));  // facing +x
  cam.follow = &player;
  cam.followOffset = Vec3(0, 10, -6);
  f.Frames(1);
  // A world offset ignores the target's rotation: (2, 0, 3) + (0, 10, -6) = (2, 10, -3).
  EXPECT_EQ(brain.state().position, Vec3(2, 10, -3));
  // Turned by the target's 90 degrees, (0, 10, -6) becomes (-6, 10, 0), and added to (2, 0, 3) it
  // gives (-4, 10, 3).
  cam.offsetSpace = engine::OffsetSpace::TargetLocal;
  f.Frames(1);
  const Vec3 p = brain.state().position;
  EXPECT_NEAR(p.x, -4, 1e-4f);  // 6 units behind a target facing +x
  EXPECT_NEAR(p.y, 10, 1e-4f);
  EXPECT_NEAR(p.z, 3, 1e-4f);
}

TEST_F(VirtualCameraTest, LooksAtItsTargetOrKeepsItsOwnRotation) {
  cam.transform().SetPosition(Vec3(0, 0, 0));
  cam.transform().SetRotation(engine::Euler(45, 0, 0));
  f.Frames(1);
  EXPECT_LT(engine::Angle(brain.state().rotation, engine::Euler(45, 0, 0)), 1e-3f);
  player.transform().SetPosition(Vec3(5, 0, 0));
  cam.lookAt = &player;
  f.Frames(1);
  const Vec3 forward = brain.state().rotation * engine::vec3::forward;
  EXPECT_NEAR(forward.x, 1, 1e-4f);
  f.scene().Destroy(player);  // a target that is gone is ignored
  f.Frames(2);
  // The target reference turns false once its object is destroyed, so the camera falls back to its
  // own 45 degree pitch.
  EXPECT_FALSE(cam.lookAt);
  EXPECT_LT(engine::Angle(brain.state().rotation, engine::Euler(45, 0, 0)), 1e-3f);
}

TEST_F(VirtualCameraTest, FollowDampingClosesOnTheTargetOverTime) {
  cam.follow = &player;
  cam.followDamping = 0.5f;
  // Settles the camera on the target at the origin, so that the damping is measured from a known
  // place.
  f.Frames(1);
  player.transform().SetPosition(Vec3(10, 0, 0));
  // 30 frames are 0.5 s, equal to the damping: 10 * (1 - 1/e) is about 6.3. After 5 s more the
  // remaining distance is about 10 * e^-11, well under the tolerance.
  f.Frames(30);  // one time constant: about 63 %
  EXPECT_NEAR(brain.state().position.x, 6.3f, 0.2f);
  f.Seconds(5);
  EXPECT_NEAR(brain.state().position.x, 10.0f, 1e-3f);
}

TEST_F(VirtualCameraTest, NoiseAmplitudeZeroLeavesThePoseUntouched) {
  cam.transform().SetPosition(Vec3(1.5f, 7.25f, -3.1f));
  cam.transform().SetRotation(engine::Euler(35, 20, 0));
  f.Frames(1);
  const engine::CameraState still = brain.state();
  cam.noise.profile = Shake();
  ASSERT_TRUE(cam.noise.profile);
  // The comparisons below are exact, so a gain of 0 must not even send the pose through arithmetic
  // that rounds.
  cam.noise.amplitudeGain = 0;
  for (int i = 0; i < 30; ++i) {
    f.Frames(1);
    ASSERT_EQ(brain.state().position, still.position);
    ASSERT_EQ(brain.state().rotation, still.rotation);
  }
}

TEST_F(VirtualCameraTest, NoiseShakesWithinTheProfileAmplitudesAndAShakeTweenEndsIt) {
  cam.noise.profile = Shake();
  ASSERT_TRUE(cam.noise.profile);
  cam.noise.amplitudeGain = 2;
  float largest = 0;
  float smallestMove = 1e9f;
  Vec3 last = brain.state().position;
  for (int i = 0; i < 60; ++i) {
    f.Frames(1);
    // Noise goes into the shown pose and not into the transform, so the difference between the two
    // is the shake alone.
    const Vec3 p = brain.state().position - cam.transform().position();
    largest = std::max({largest, std::abs(p.x), std::abs(p.y)});
    smallestMove = std::min(smallestMove, glm::length(brain.state().position - last));
    last = brain.state().position;
  }
  // The lower bound proves that there is a shake. The upper one is the gain times the summed
  // amplitudes, 2 * 0.33 = 0.66, plus room for rounding.
  EXPECT_GT(largest, 0.05f);
  EXPECT_LE(largest, 2 * (0.25f + 0.08f) + 1e-4f);

  // A camera shake: the gain falls to 0 with the tween's default ease.
  engine::Tweens::To(
      f.scene(), [&] { return cam.noise.amplitudeGain; },
      [&](float g) { cam.noise.amplitudeGain = g; }, 0.0f, 0.5f)
      .SetTarget(&cam);
  // Outlasts the 0.5 s tween. The extra frame after it makes sure that the pose was worked out
  // with the final gain of 0, whichever of tween and camera runs first in a frame.
  f.Seconds(0.6f);
  EXPECT_EQ(cam.noise.amplitudeGain, 0.0f);
  f.Frames(1);
  EXPECT_EQ(brain.state().position, cam.transform().position());
}

// The shake of a scene seeded with `seed`, built after `before` other
// objects of this process: the camera's positions over half a second.
std::vector<Vec3> ShakeOfASeededScene(std::uint64_t seed, int before) {
  // The seed is set before the scene is built, so that whatever the camera draws for its noise
  // comes from it.
  engine::Random::Seed(seed);
  SceneFixture f;
  for (int i = 0; i < before; ++i) f.scene().CreateObject("Earlier");
  VirtualCamera& cam = f.scene().CreateObject("Cam").AddComponent<VirtualCamera>(5);
  cam.noise.profile = Shake();
  std::vector<Vec3> positions;
  for (int i = 0; i < 30; ++i) {
    f.Frames(1);
    positions.push_back(f.scene().GetSystem<CameraBrain>().state().position);
  }
  return positions;
}

TEST(VirtualCameraNoise, ASeededSceneShakesTheSameInEveryRunOfTheProcess) {
  const std::vector<Vec3> first = ShakeOfASeededScene(5, 0);
  // Without this check a camera that never moved would pass the equalities below.
  EXPECT_NE(first.front(), first.back()) << "it shakes";
  EXPECT_EQ(ShakeOfASeededScene(5, 0), first);
  // The seven earlier objects, and the scenes built before, must not shift the noise: it may
  // depend on the seed but not on how many objects the process has made.
  EXPECT_EQ(ShakeOfASeededScene(5, 7), first) << "whatever was created before";
  EXPECT_NE(ShakeOfASeededScene(6, 0), first) << "another seed, another field";
}

// A sample depends on nothing but the time and the seed, so a second call with the same two gives
// the identical vector.
TEST(NoiseProfile, SamplesAreRepeatableAndDifferBySeed) {
  auto p = Shake();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->SamplePosition(0.37f, 4), p->SamplePosition(0.37f, 4));
  EXPECT_NE(p->SamplePosition(0.37f, 4), p->SamplePosition(0.37f, 9));
  EXPECT_NE(p->SampleRotation(0.37f, 4), Vec3(0));
}

// The error path goes down to the list item and, for a single bad number, to its index, as in
// rotation[0].frequency[1]. A profile with only one of position and rotation is accepted that far;
// with neither, the error names position.
TEST(NoiseProfile, BadAssetsAreOneErrorLineNamingTheField) {
  const struct {
    const char* json;
    const char* field;
  } cases[] = {
      {R"({ "position": [] })", "name"},
      {R"({ "name": "N" })", "position"},
      {R"({ "name": "N", "position": [ { "amplitude": [1, 1], "frequency": [1, 1, 1] } ] })",
       "position[0].amplitude"},
      {R"({ "name": "N", "rotation": [ { "amplitude": [1, 1, 1], "frequency": [1, -1, 1] } ] })",
       "rotation[0].frequency[1]"},
      {R"({ "name": "N", "rotation": [ { "amplitude": [1, 1, 1] } ] })", "rotation[0].frequency"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    engine::Log::Capture log;
    EXPECT_FALSE(NoiseProfile::Parse(c.json, "data/camera/noise/Bad.json"));
    ASSERT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.Contains("data/camera/noise/Bad.json"));
    EXPECT_TRUE(log.Contains(c.field)) << log.lines()[0].text;
  }
  // A file that cannot be opened follows the same rule as bad content: null and one logged error.
  engine::Log::Capture log;
  EXPECT_FALSE(NoiseProfile::Load("/nonexistent/Shake.json"));
  EXPECT_EQ(log.errors(), 1);
}

}  // namespace
