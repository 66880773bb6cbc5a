/*
 * Drives tweens by stepping a scene and checks their values, callbacks and lifetime. Tweens::To
 * takes a getter, a setter, an end value and a duration, and the returned tween is set up by
 * chained calls before the next frame runs. The TweenSystem of the scene then advances it, calls
 * the setter and the callbacks, and drops it once it completes, is killed or loses its target.
 * Frames are a sixtieth of a second, so the expected values follow from frame counts.
 */
#include "engine/tween/Tween.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/tween/Tweens.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Ref;
using engine::Time;
using engine::Tween;
using engine::Tweens;
using engine::Vec3;
using hexcape::testing::SceneFixture;

struct TweenTest : ::testing::Test {
  SceneFixture f;
  engine::GameObject& owner = f.scene().CreateObject("Owner");
  float value = 0;
  // Tweens `value` from what it holds when the tween starts to `end`. The callbacks capture the
  // fixture, which outlives the tween because it owns the scene. Use the returned reference only
  // while the tween exists.
  Tween& FloatTo(float end, float duration) {
    return Tweens::To(
        f.scene(), [this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
};

TEST_F(TweenTest, AFloatTweenRunsItsDurationEndsExactlyAndCompletesOnce) {
  value = 0.1f;
  int steps = 0, completions = 0;
  FloatTo(0.3f, 1.0f).SetEase(Ease::InOutSine).OnUpdate([&] { ++steps; }).OnComplete([&] {
    ++completions;
  });
  f.Frames(30);
  EXPECT_NEAR(value, 0.2f, 0.01f);
  EXPECT_EQ(completions, 0);
  f.Frames(31);
  EXPECT_EQ(value, 0.3f);
  EXPECT_EQ(completions, 1);
  // One update for each of the 60 frames in a second, the last one included; the frame after the
  // end adds none.
  EXPECT_EQ(steps, 60);
  f.Frames(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(f.scene().GetSystem<engine::TweenSystem>().activeCount(), 0u);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
  Tween& t = FloatTo(1, 1);
  EXPECT_EQ(t.ease(), Ease::OutQuad);
  f.Frames(30);  // half way
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(value, 0.75f, 0.01f);
}

TEST_F(TweenTest, IntTweensRoundAndReportEveryStep) {
  int money = 25;
  std::vector<int> seen;
  Tweens::To(
      f.scene(), [&] { return money; }, [&](int v) { money = v; }, 100, 1.0f)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { seen.push_back(money); });
  f.Seconds(1.1f);
  EXPECT_EQ(money, 100);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  // Index 29 is the thirtieth step, exactly half way through the second.
  EXPECT_EQ(seen[29], 63);  // 25 + 75 * 0.5 = 62.5, rounded
}

TEST_F(TweenTest, Vec3TweensInterpolateEachAxis) {
  Vec3 v(0, 10, -2);
  Tweens::To(
      f.scene(), [&] { return v; }, [&](Vec3 x) { v = x; }, Vec3(4, 0, 2), 0.5f)
      .SetEase(Ease::Linear);
  // Half of the 30 frames: x is half way from 0 to 4, y from 10 to 0 and z from -2 to 2.
  f.Frames(15);
  EXPECT_NEAR(v.x, 2, 1e-4f);
  EXPECT_NEAR(v.y, 5, 1e-4f);
  EXPECT_NEAR(v.z, 0, 1e-4f);
  f.Frames(20);
  EXPECT_EQ(v, Vec3(4, 0, 2));
}

TEST_F(TweenTest, AYoyoLoopReturnsToItsStart) {
  value = 2;
  int steps = 0, completions = 0;
  FloatTo(5, 0.5f).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] {
    ++completions;
  });
  f.Frames(30);  // end of the first cycle
  EXPECT_NEAR(value, 5, 1e-4f);
  f.Frames(15);
  EXPECT_GT(value, 2);
  EXPECT_LT(value, 5);
  f.Frames(20);
  EXPECT_EQ(value, 2.0f);
  // A step is counted at the end of both cycles, the completion just once after the last.
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RestartLoopsJumpBackAndEndlessLoopsNeverComplete) {
  FloatTo(1, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
  // A cycle is 30 frames, so frame 45 lies in the middle of the second one. The 60 frames after it
  // run past the end of the third at frame 90.
  f.Frames(45);  // half way through the second cycle
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  f.Frames(60);
  EXPECT_EQ(value, 1.0f);

  float pulse = 1;
  bool completed = false;
  Tween& endless = Tweens::To(
                       f.scene(), [&] { return pulse; }, [&](float v) { pulse = v; }, 2.0f, 0.25f)
                       .SetLoops(-1, LoopType::Yoyo)
                       .OnComplete([&] { completed = true; });
  f.Seconds(10);
  EXPECT_TRUE(endless.active());
  EXPECT_FALSE(completed);
  // 10 s hold 40 cycles of 0.25 s; one less is accepted, as summed frame times may fall just short
  // of the last boundary.
  EXPECT_GE(endless.completedLoops(), 39);
  EXPECT_GE(pulse, 1.0f);
  EXPECT_LE(pulse, 2.0f);
}

TEST_F(TweenTest, ADelayWaitsAndTheStartValueIsReadWhenItEnds) {
  int starts = 0;
  FloatTo(10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { ++starts; });
  // The delay is 30 frames. The value changes at frame 20, and at frame 29 the tween has neither
  // started nor written over it.
  f.Frames(20);
  value = 4;  // changed during the delay
  f.Frames(9);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(value, 4);
  f.Frames(16);  // 0.25 s after the delay
  EXPECT_EQ(starts, 1);
  // Half way from 4 to 10. Had the start been read when the tween was made, this would be 5.
  EXPECT_NEAR(value, 7, 0.3f);
  f.Frames(20);
  EXPECT_EQ(value, 10);
}

TEST_F(TweenTest, ScaledTweensStopWhileTimeIsPausedUnscaledOnesGoOn) {
  float unscaled = 0;
  FloatTo(1, 1).SetEase(Ease::Linear);
  Tweens::To(
      f.scene(), [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUnscaled();
  f.Frames(15);
  Time::SetTimeScale(0);
  // At time scale 0 the scaled tween gains nothing and stays at 0.25, while the unscaled one goes
  // on to 0.5. At scale 2 the next 15 frames count as half a second, which takes the scaled one to
  // 0.75.
  f.Frames(15);
  EXPECT_NEAR(value, 0.25f, 1e-3f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-3f);
  Time::SetTimeScale(2);
  f.Frames(15);
  EXPECT_NEAR(value, 0.75f, 1e-3f);
}

TEST_F(TweenTest, KillingWithoutCompletingLeavesTheValueWhereItWas) {
  int completions = 0;
  FloatTo(1, 1).SetEase(Ease::Linear).SetTarget(&owner).OnComplete([&] { ++completions; });
  f.Frames(30);
  const float mid = value;
  EXPECT_EQ(Tweens::Kill(owner), 1);
  f.Frames(60);
  EXPECT_EQ(value, mid);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(Tweens::IsTweening(f.scene(), &owner));
}

TEST_F(TweenTest, KillingWithCompletionJumpsToTheEndOfTheLastCycle) {
  float other = 0;
  int completions = 0;
  FloatTo(1, 1).SetLoops(3, LoopType::Yoyo).SetTarget(&owner).OnComplete([&] { ++completions; });
  Tweens::To(
      f.scene(), [&] { return other; }, [&](float v) { other = v; }, 8.0f, 1.0f);  // no target
  f.Frames(10);
  // The flag asks for completion. The count is 1 because the other tween has no target and so does
  // not match the owner.
  EXPECT_EQ(Tweens::Kill(f.scene(), &owner, true), 1);
  EXPECT_EQ(value, 1.0f);  // three yo-yo cycles end on the end value
  EXPECT_EQ(completions, 1);
  f.Frames(70);
  EXPECT_EQ(other, 8.0f);  // other tweens untouched
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsSilently) {
  auto& holder = f.scene().CreateObject("Holder");
  int calls = 0;
  FloatTo(1, 1).SetTarget(&holder).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  f.Frames(10);
  const int before = calls;
  const float at = value;
  f.scene().Destroy(holder);
  // Longer than the whole tween, so a tween that had survived its target would have reached 1 and
  // called OnComplete.
  f.Frames(80);
  EXPECT_EQ(calls, before + 1);  // the frame of the Destroy call still ran it
  EXPECT_NEAR(value, at, 0.05f);
  EXPECT_LT(value, 1);
  EXPECT_EQ(f.scene().GetSystem<engine::TweenSystem>().activeCount(), 0u);
}

TEST_F(TweenTest, ARefToATweenReadsAsNoneOnceItIsGone) {
  // A Ref follows the life of the tween, unlike a plain reference. The tween lasts 6 frames and is
  // gone well before the tenth.
  Ref<Tween> ref = FloatTo(1, 0.1f);
  EXPECT_TRUE(ref);
  f.Frames(10);
  EXPECT_FALSE(ref);
}

TEST_F(TweenTest, ZeroDurationAppliesTheEndAtTheNextStep) {
  value = 3;
  bool done = false;
  // Nothing is applied by the call itself; the frame below writes the end value and completes the
  // tween.
  FloatTo(0, 0).OnComplete([&] { done = true; });
  f.Frames(1);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  float second = 0;
  // This runs while the system is stepping its tweens, so adding and killing must both work in the
  // middle of a step. The first new tween dies before it can run; the second has no target,
  // escapes the Kill and takes `second` to 2.
  FloatTo(1, 0.1f).OnComplete([&] {
    Tweens::To(
        f.scene(), [&] { return second; }, [&](float v) { second = v; }, 1.0f, 0.1f)
        .SetTarget(&owner);
    Tweens::Kill(f.scene(), &owner);  // kills the new one at once
    Tweens::To(
        f.scene(), [&] { return second; }, [&](float v) { second = v; }, 2.0f, 0.1f);
  });
  f.Frames(30);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(second, 2);
}

TEST_F(TweenTest, PausedTweensKeepTheirPlace) {
  Tween& t = FloatTo(1, 1).SetEase(Ease::Linear);
  f.Frames(15);
  t.Pause();
  // The pause lasts 30 frames, which would otherwise bring the value to 0.75. After Play it goes
  // on from 0.25, and 15 more frames add another quarter.
  f.Frames(30);
  EXPECT_NEAR(value, 0.25f, 1e-3f);
  t.Play();
  f.Frames(15);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
}

}  // namespace
