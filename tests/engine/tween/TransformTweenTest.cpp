/*
 * Moves, scales and fades things through the Tweens helpers while the fixture steps the scene's
 * frames. The helpers read and write a Transform or a pair of callbacks, so the cases compare the
 * value after a known number of frames, at 60 to the second. They also cover a tween ending by
 * Kill or by the destruction of an object it depends on.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/tween/Tweens.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tweens;
using engine::Vec3;
using hexcape::testing::SceneFixture;

// Members are initialised in the order they are declared: the scene must exist before the object,
// and the object before the reference to its transform.
struct TransformTweenTest : ::testing::Test {
  SceneFixture f;
  engine::GameObject& object = f.scene().CreateObject("Object");
  engine::Transform& t = object.transform();
};

TEST_F(TransformTweenTest, AJumpArcsAndEndsExactlyOnItsTarget) {
  t.SetLocalPosition(Vec3(0.3f, 0.7f, -1.1f));
  const Vec3 spot(5.1f, 0.2f, 3.3f);
  float highest = -1;
  Tweens::DoLocalJump(t, spot, 2.0f, 1, 0.5f).SetEase(Ease::OutSine).OnUpdate([&] {
    highest = std::max(highest, t.localPosition().y);
  });
  // The jump takes 0.5 s, or 30 frames; the rest show that it stays on its target.
  f.Frames(40);
  EXPECT_EQ(t.localPosition(), spot);
  EXPECT_GT(highest, 2.0f);  // over the line between 0.7 and 0.2, plus about 2
  EXPECT_LT(highest, 2.8f);
}

TEST_F(TransformTweenTest, SeveralHopsTouchTheLineBetweenHops) {
  t.SetLocalPosition(Vec3(0, 0, 0));
  // Two hops in 1 s give each 30 frames, so the first is highest at frame 15 and lands at frame
  // 30, half way along z.
  Tweens::DoLocalJump(t, Vec3(0, 0, 4), 1.0f, 2, 1.0f).SetEase(Ease::Linear);
  f.Frames(15);  // top of the first hop
  EXPECT_NEAR(t.localPosition().y, 1.0f, 1e-3f);
  f.Frames(15);  // between hops
  EXPECT_NEAR(t.localPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(t.localPosition().z, 2.0f, 1e-3f);
  f.Frames(35);
  EXPECT_EQ(t.localPosition(), Vec3(0, 0, 4));
}

TEST_F(TransformTweenTest, ScalePulseLoopsAndKillingRestoresNothingByItself) {
  t.SetLocalScale(Vec3(1));
  Tweens::DoScale(t, 1.05f, 2.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // One 2 s cycle up and 1 s of the way back: half of the 0.05 is left.
  f.Seconds(3);  // half way back down
  EXPECT_NEAR(t.localScale().x, 1.025f, 1e-3f);
  EXPECT_TRUE(Tweens::IsTweening(f.scene(), &object));
  EXPECT_EQ(Tweens::Kill(object), 1);
  const Vec3 at = t.localScale();
  f.Seconds(1);
  EXPECT_EQ(t.localScale(), at);
}

TEST_F(TransformTweenTest, PulseAndPunchScaleHelpers) {
  t.SetLocalScale(Vec3(2));
  Tweens::DoPulseScale(t, Vec3(3), 0.5f);
  f.Frames(30);
  EXPECT_NEAR(t.localScale().y, 3.0f, 1e-4f);
  f.Frames(30);
  EXPECT_NEAR(t.localScale().y, 2.0f, 1e-4f);
  // Ends whatever still drives the scale, so the punch starts from 2 with no other tween writing
  // to it.
  Tweens::Kill(object);

  float biggest = 0;
  Tweens::DoPunchScale(t, Vec3(0.5f), 0.5f, 6).OnUpdate([&] {
    biggest = std::max(biggest, t.localScale().x);
  });
  f.Frames(40);
  EXPECT_GT(biggest, 2.2f);
  EXPECT_EQ(t.localScale(), Vec3(2));
}

TEST_F(TransformTweenTest, ATransformTweenStopsWhenItsObjectIsDestroyed) {
  auto& other = f.scene().CreateObject("Other");
  Tweens::DoLocalMove(other.transform(), Vec3(10, 0, 0), 1.0f);
  Tweens::DoScale(t, 3.0f, 1.0f).SetTarget(&other);  // another target: both must live
  f.Frames(5);
  f.scene().Destroy(other);
  f.Frames(5);  // would touch the freed transform if it ran on
  EXPECT_EQ(f.scene().GetSystem<engine::TweenSystem>().activeCount(), 0u);
  // Stopped after about 10 of its 60 frames, well short of 3.
  EXPECT_LT(t.localScale().x, 3.0f);
}

TEST_F(TransformTweenTest, FadesClampToTheUnitRange) {
  float alpha = 1;
  bool hidden = false;
  Tweens::DoFade(
      f.scene(), [&] { return alpha; }, [&](float a) { alpha = a; }, -2.0f, 1.5f)
      .SetEase(Ease::Linear)
      .OnComplete([&] { hidden = true; });
  // Half of the time. The end value -2 is clamped to 0 first, which gives 0.5 here; fading towards
  // -2 itself would already have reached -0.5.
  f.Seconds(0.75f);
  EXPECT_NEAR(alpha, 0.5f, 1e-3f);
  f.Seconds(1);
  EXPECT_EQ(alpha, 0.0f);
  EXPECT_TRUE(hidden);
}

}  // namespace
