/*
 * Checks when delayed calls and coroutine routines run, pause and end, by stepping a test scene
 * frame by frame and counting side effects. Calls and routines are started on a component and
 * depend on its object: destroying the object ends both, while deactivating it ends routines but
 * leaves delayed calls counting. Both wait in scaled game time, and a frame is 1/60 s at scale 1.
 */
#include "engine/core/Scheduler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Component;
using engine::NextFrame;
using engine::Ref;
using engine::Routine;
using engine::Time;
using engine::WaitForSeconds;
using hexcape::testing::SceneFixture;

class Owner : public Component {
 public:
  int fixedSteps = 0;

 protected:
  void FixedUpdate() override { ++fixedSteps; }
};

struct SchedulerTest : ::testing::Test {
  SceneFixture f;
  // Must stay below f: members are initialised in declaration order, and this one needs the scene.
  Owner& owner = f.scene().CreateObject("Owner").AddComponent<Owner>();
};

TEST_F(SchedulerTest, DelayedCallRunsOnceWhenItsGameTimeHasPassed) {
  int runs = 0;
  owner.Invoke(0.5f, [&] { ++runs; });
  f.Frames(29);  // 0.483 s
  EXPECT_EQ(runs, 0);
  // Thirty frames add up to just the delay, where float rounding could fall either way; 31 frames,
  // 0.517 s, are clearly past it.
  f.Frames(2);
  EXPECT_EQ(runs, 1);
  f.Frames(60);
  EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, CallsDueInTheSameFrameRunInDueThenSchedulingOrder) {
  std::string order;
  owner.Invoke(0.010f, [&] { order += "b"; });
  owner.Invoke(0.005f, [&] { order += "a"; });
  owner.Invoke(0.010f, [&] { order += "c"; });
  // One frame of 16.7 ms passes both due times, so "a" must come first by its earlier due time
  // although it was scheduled second; "b" and "c" tie and keep their scheduling order.
  f.Frames(1);
  EXPECT_EQ(order, "abc");
}

TEST_F(SchedulerTest, ADelayedCallWhoseOwnerWasDestroyedNeverRuns) {
  int runs = 0;
  owner.Invoke(0.1f, [&] { ++runs; });
  f.scene().Destroy(owner.gameObject());
  f.Seconds(1);
  EXPECT_EQ(runs, 0);
}

TEST_F(SchedulerTest, DelayedCallsKeepCountingWhileTheOwnerIsInactive) {
  int runs = 0;
  owner.Invoke(0.1f, [&] { ++runs; });
  owner.gameObject().SetActive(false);
  f.Seconds(0.2f);
  EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, RepeatingCallsAndCancellation) {
  int runs = 0;
  owner.InvokeRepeating(0.1f, 0.25f, [&] { ++runs; });
  f.Seconds(0.62f);  // 0.1, 0.35, 0.6
  EXPECT_EQ(runs, 3);
  owner.CancelInvoke();
  f.Seconds(1);
  EXPECT_EQ(runs, 3);
}

TEST_F(SchedulerTest, TimeScaleZeroStopsDelayedCallsRoutinesAndFixedSteps) {
  int calls = 0;
  int routineSteps = 0;
  owner.Invoke(0.2f, [&] { ++calls; });
  // The counter is a parameter because a coroutine keeps its parameters in its own frame, whereas
  // a capture would live in the lambda object, which is gone at the end of this statement.
  owner.StartRoutine([](int& steps) -> Routine {
    for (;;) {
      co_await WaitForSeconds{0.1f};
      ++steps;
    }
  }(routineSteps));
  f.Frames(1);
  const int fixedBefore = owner.fixedSteps;

  Time::SetTimeScale(0);
  f.Seconds(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(routineSteps, 0);
  EXPECT_EQ(owner.fixedSteps, fixedBefore);
  EXPECT_EQ(Time::deltaTime(), 0);

  Time::SetTimeScale(1);
  // With the frame before the pause this makes 0.267 s of game time: past the call at 0.2 and two
  // waits of 0.1, short of a third.
  f.Seconds(0.25f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(routineSteps, 2);
  EXPECT_GT(owner.fixedSteps, fixedBefore);
}

TEST_F(SchedulerTest, TimeScaleStretchesDelays) {
  int runs = 0;
  Time::SetTimeScale(0.5f);
  owner.Invoke(0.5f, [&] { ++runs; });
  // At half scale 0.9 s is 0.45 s of game time, short of the delay; 0.2 s more makes 0.55.
  f.Seconds(0.9f);
  EXPECT_EQ(runs, 0);
  f.Seconds(0.2f);
  EXPECT_EQ(runs, 1);
}

Routine Steps(std::vector<std::string>& log) {
  log.push_back("begin");
  co_await NextFrame{};
  log.push_back("frame");
  co_await WaitForSeconds{0.5f};
  log.push_back("waited");
}

TEST_F(SchedulerTest, RoutinesRunToTheirFirstWaitAtOnceThenResumeInLaterFrames) {
  std::vector<std::string> log;
  owner.StartRoutine(Steps(log));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  f.Frames(1);
  EXPECT_EQ(log.size(), 2u);
  f.Frames(29);  // 0.483 s after the wait began
  EXPECT_EQ(log.size(), 2u);
  f.Frames(2);
  EXPECT_EQ(log.back(), "waited");
  EXPECT_EQ(f.scene().scheduler().runningRoutines(), 0u);
}

TEST_F(SchedulerTest, AwaitingARoutineRunsItToItsEnd) {
  std::vector<std::string> log;
  owner.StartRoutine([](std::vector<std::string>& log) -> Routine {
    co_await Steps(log);
    log.push_back("after");
  }(log));
  f.Seconds(1);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "frame", "waited", "after"}));
}

struct Guarded {
  bool* destroyed;
  // Runs when the coroutine frame holding the local is destroyed, which makes the freeing visible
  // to the test.
  ~Guarded() { *destroyed = true; }
};

TEST_F(SchedulerTest, RoutinesStopWithTheirObjectAndFreeTheirLocals) {
  for (bool destroyObject : {false, true}) {
    Owner& o = f.scene().CreateObject("Routine owner").AddComponent<Owner>();
    bool localDestroyed = false;
    int steps = 0;
    o.StartRoutine([](bool* flag, int& steps) -> Routine {
      Guarded g{flag};
      for (;;) {
        co_await NextFrame{};
        ++steps;
      }
    }(&localDestroyed, steps));
    f.Frames(2);
    EXPECT_EQ(steps, 2);
    if (destroyObject) {
      f.scene().Destroy(o.gameObject());
    } else {
      o.gameObject().SetActive(false);
    }
    f.Frames(3);
    EXPECT_TRUE(localDestroyed) << (destroyObject ? "destroyed" : "deactivated");
    // Deactivation stops the routine on the spot, but a destroyed object still gets one more
    // frame, hence the third step.
    EXPECT_EQ(steps, destroyObject ? 3 : 2);
  }
}

TEST_F(SchedulerTest, ARoutineMayStopItselfOrItsOwner) {
  int steps = 0;
  owner.StartRoutine([](Owner& o, int& steps) -> Routine {
    for (;;) {
      co_await NextFrame{};
      if (++steps == 2) o.gameObject().SetActive(false);  // stops this routine mid-run
    }
  }(owner, steps));
  f.Frames(5);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(f.scene().scheduler().runningRoutines(), 0u);
}

TEST_F(SchedulerTest, StartingARoutineOnAnInactiveObjectIsAnError) {
  owner.gameObject().SetActive(false);
  engine::Log::Capture log;
  std::vector<std::string> lines;
  EXPECT_EQ(owner.StartRoutine(Steps(lines)), 0u);
  // Calling Steps only creates the routine; the empty list shows that its body never began.
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(log.errors(), 1);
}

}  // namespace
