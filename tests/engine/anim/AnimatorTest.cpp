/*
 * Drives animators frame by frame in a SceneFixture and checks their state, blend weight,
 * parameters and clip events. The AnimatorTest cases start from one object that carries an
 * Animator and a Listener: parameters set between frames take effect at the next animator step,
 * which follows transitions and calls the operations registered for the events it passes. A frame
 * is 1/60 s unless a test says otherwise, so 30 frames are half of the 1 s Idle clip. The tests
 * after them cover how AnimatorSystem keeps track of enabled animators, and an animator that has
 * no controller.
 */
#include "engine/anim/Animator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimatorSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::Component;
using engine::Log::Capture;
using hexcape::testing::SceneFixture;

// Idle (1 s loop, "Tick" at 0.5) -Go-> Attack (0.5 s, "Hit" at 0.5, back to
// Idle at its end); Idle -Moving && Speed > 0.5-> Run (0.5 s loop, blend
// 0.2 s) -Mode == 2-> Idle; any -Dead-> Death.
std::shared_ptr<const AnimatorController> TestController() {
  // Parsed on the first call and then kept, so the animators of all these tests share one
  // controller object. Parameter values belong to each animator, which is why one test cannot
  // disturb the next. Event times are fractions of the clip: "Hit" at 0.5 of the 0.5 s Attack
  // comes 0.25 s after its start.
  static auto c = AnimatorController::Parse(R"({
    "name": "Test",
    "parameters": [
      { "name": "Go", "type": "trigger" },
      { "name": "Moving", "type": "bool" },
      { "name": "Speed", "type": "float", "default": 0.25 },
      { "name": "Mode", "type": "int", "default": 1 },
      { "name": "Dead", "type": "bool" }
    ],
    "defaultState": "Idle",
    "states": [
      { "name": "Idle", "length": 1, "loop": true, "events": [ { "time": 0.5, "function": "Tick" } ] },
      { "name": "Run", "length": 0.5, "loop": true },
      { "name": "Attack", "length": 0.5, "events": [ { "time": 0.5, "function": "Hit" } ] },
      { "name": "Death", "length": 1 }
    ],
    "transitions": [
      { "from": "AnyState", "to": "Death", "conditions": [ { "parameter": "Dead", "mode": "true" } ] },
      { "from": "Idle", "to": "Attack", "conditions": [ { "parameter": "Go" } ] },
      { "from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.25 },
      { "from": "Idle", "to": "Run", "duration": 0.2, "conditions": [
          { "parameter": "Moving", "mode": "true" },
          { "parameter": "Speed", "mode": "greater", "threshold": 0.5 } ] },
      { "from": "Run", "to": "Idle", "conditions": [ { "parameter": "Mode", "mode": "equals", "threshold": 2 } ] }
    ] })",
                                            "test");
  return c;
}

// Counts the events of the animator on its own object and registers in two ways: "Tick" with
// itself as the owner, "Hit" through a Subscription that it has to keep.
class Listener : public Component {
 public:
  int ticks = 0;
  int hits = 0;

 protected:
  void Awake() override {
    // The pointer is used unchecked, so the Animator must already be on the object when Awake
    // runs.
    auto* animator = GetComponent<Animator>();
    animator->RegisterEvent(*this, "Tick", [this] { ++ticks; });
    hitSub_ = animator->RegisterEvent("Hit", [this] { ++hits; });
  }

 private:
  // A member, so that the "Hit" registration lasts as long as the listener does.
  engine::Subscription hitSub_;
};

// The order of the members matters, as they are initialised from top to bottom: the scene, the
// object in it, the animator, and last the Listener, whose Awake looks up that animator.
struct AnimatorTest : ::testing::Test {
  SceneFixture f;
  engine::GameObject& npc = f.scene().CreateObject("Npc");
  Animator& animator = npc.AddComponent<Animator>(TestController());
  Listener& listener = npc.AddComponent<Listener>();
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
  EXPECT_EQ(animator.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.25f);
  EXPECT_EQ(animator.GetInteger("Mode"), 1);
  EXPECT_FALSE(animator.GetBool("Moving"));
  f.Frames(30);
  EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-4f);
  f.Frames(60);
  // normalizedTime goes on counting across loops, here 90 frames of a 60-frame clip, while
  // clipPhase is the position within the current pass.
  EXPECT_NEAR(animator.normalizedTime(), 1.5f, 1e-4f);
  EXPECT_NEAR(animator.clipPhase(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsConsumed) {
  animator.SetTrigger("Go");
  EXPECT_TRUE(animator.IsTriggerSet("Go"));
  f.Frames(1);
  EXPECT_EQ(animator.currentStateName(), "Attack");
  EXPECT_FALSE(animator.IsTriggerSet("Go"));
  f.Frames(30);  // Attack ends, blends back to Idle
  EXPECT_EQ(animator.currentStateName(), "Idle");
  // The blend lasts 0.25 s, or 15 frames, and has only just begun; the 60 frames that follow
  // outlast it.
  EXPECT_TRUE(animator.inTransition());
  EXPECT_EQ(animator.previousState()->name, "Attack");
  f.Frames(60);
  EXPECT_EQ(animator.currentStateName(), "Idle");  // not re-entered: the trigger was used up
  EXPECT_FALSE(animator.inTransition());
  EXPECT_EQ(listener.hits, 1);
}

TEST_F(AnimatorTest, ATriggerWithNoMatchingTransitionWaitsUntilOneCanUseIt) {
  animator.SetBool("Moving", true);
  animator.SetFloat("Speed", 1);
  f.Frames(1);
  EXPECT_EQ(animator.currentStateName(), "Run");
  animator.SetTrigger("Go");  // Run has no transition on Go
  // 20 frames outlast the 12-frame blend into Run, so what holds the trigger back is the lack of a
  // transition and not the blend.
  f.Frames(20);
  EXPECT_EQ(animator.currentStateName(), "Run");
  EXPECT_TRUE(animator.IsTriggerSet("Go"));
  // With Moving cleared, the waiting trigger is the one thing that can lead out of Idle once it is
  // reached.
  animator.SetBool("Moving", false);
  animator.SetInteger("Mode", 2);
  // One transition for each of these frames: the first leaves Run because Mode is 2, and the
  // trigger is used only in the next, from Idle.
  f.Frames(1);
  EXPECT_EQ(animator.currentStateName(), "Idle");
  f.Frames(1);
  EXPECT_EQ(animator.currentStateName(), "Attack");
  EXPECT_FALSE(animator.IsTriggerSet("Go"));
}

TEST_F(AnimatorTest, EveryConditionOfATransitionMustHold) {
  animator.SetBool("Moving", true);  // Speed 0.25 is not above 0.5
  f.Frames(5);
  EXPECT_EQ(animator.currentStateName(), "Idle");
  animator.SetFloat("Speed", 0.6f);
  f.Frames(1);
  EXPECT_EQ(animator.currentStateName(), "Run");
  EXPECT_TRUE(animator.inTransition());
  // The frame that takes the transition does not yet advance the blend, so the weight starts at 0.
  EXPECT_NEAR(animator.transitionWeight(), 0.0f, 1e-4f);
  f.Frames(6);  // 0.1 s of a 0.2 s blend
  EXPECT_NEAR(animator.transitionWeight(), 0.5f, 0.01f);
  f.Frames(6);
  EXPECT_FALSE(animator.inTransition());
  // Outside a blend the weight is exactly 1, hence no tolerance.
  EXPECT_EQ(animator.transitionWeight(), 1.0f);
}

TEST_F(AnimatorTest, AnyStateTransitionsWinAndDoNotReenterTheirOwnState) {
  animator.SetTrigger("Go");
  f.Frames(1);
  // Attack's own way out needs the clip to end, so one frame after entering it only the AnyState
  // transition can apply. Dead is not cleared afterwards, so its condition goes on holding while
  // Death plays.
  animator.SetBool("Dead", true);
  f.Frames(1);
  EXPECT_EQ(animator.currentStateName(), "Death");
  f.Frames(30);
  EXPECT_NEAR(animator.normalizedTime(), 0.5f, 0.02f);  // not restarted each frame
  // With the 30 before, 90 frames take the 1 s clip well past its end.
  f.Frames(60);
  EXPECT_EQ(animator.clipPhase(), 1.0f);  // a non-looping clip holds its last pose
}

TEST_F(AnimatorTest, AnAnyStateTransitionInterruptsABlendButOthersWaitForItsEnd) {
  animator.SetBool("Moving", true);
  animator.SetFloat("Speed", 1);
  f.Frames(1);  // Idle -> Run, a 0.2 s blend
  ASSERT_TRUE(animator.inTransition());
  animator.SetInteger("Mode", 2);  // Run -> Idle holds, but not during the blend
  // Four frames into a blend of 12, so the transition that waits for its end cannot be taken yet.
  f.Frames(3);
  EXPECT_EQ(animator.currentStateName(), "Run");
  animator.SetBool("Dead", true);
  f.Frames(1);
  EXPECT_EQ(animator.currentStateName(), "Death");
  EXPECT_FALSE(animator.inTransition());  // the Death transition has no blend
}

TEST_F(AnimatorTest, AClipEventCallsItsOperationOncePerPass) {
  // Idle reaches "Tick" at frame 30. Stopping at 29 and then at 31 leaves a frame on either side
  // for rounding.
  f.Frames(29);
  EXPECT_EQ(listener.ticks, 0);
  f.Frames(2);
  EXPECT_EQ(listener.ticks, 1);
  // 211 frames in all; "Tick" falls at 30, 90, 150 and 210, which makes four.
  f.Seconds(3);  // passes 2, 3 and 4
  EXPECT_EQ(listener.ticks, 4);
  // Called directly, without a scene frame. The time goes from about 3.52 to 5.52 and so crosses
  // 4.5 and 5.5.
  animator.Advance(2.0f);  // one long step: passes 5 and 6
  EXPECT_EQ(listener.ticks, 6);
}

TEST_F(AnimatorTest, NoEventFiresOnceTheObjectIsDestroyed) {
  f.Frames(20);
  f.scene().Destroy(npc);
  int later = 0;
  auto& other = f.scene().CreateObject("Other");
  auto& watcher = other.AddComponent<Animator>(TestController());
  auto sub = watcher.RegisterEvent("Tick", [&] { ++later; });
  // The new animator starts at 0, so 2 s take it over "Tick" at 0.5 and 1.5.
  f.Seconds(2);
  EXPECT_EQ(later, 2);  // the other animator runs on
  // Only the second animator is left in the system: the destroyed object's has been taken out.
  EXPECT_EQ(f.scene().GetSystem<engine::AnimatorSystem>().count(), 1u);
}

TEST_F(AnimatorTest, NoEventFiresInTheFrameTheObjectIsDestroyed) {
  // Destroys its object in the Update of the frame whose animator step
  // passes Idle's "Tick" at 0.5.
  struct Destroyer : Component {
    Animator* animator = nullptr;
    bool fired = false;
    void Update() override {
      const float t = animator->normalizedTime();
      // Predicts the animator step that follows Update in the same frame. At 28/60 one more frame
      // gives 29/60, still short of 0.5; at 29/60 it reaches 30/60, so the object is destroyed
      // just before its event is due.
      if (!fired && t < 0.5f && t + 1.0f / 60 >= 0.5f) {
        fired = true;
        scene().Destroy(gameObject());
      }
    }
  };
  // The pointer is set after the component is added but before the first frame, and Update uses it
  // unchecked.
  npc.AddComponent<Destroyer>().animator = &animator;
  int ticks = 0;
  // Registered from outside the object, so this operation does not go away with the object's
  // components and would count an event fired too late.
  auto sub = animator.RegisterEvent("Tick", [&] { ++ticks; });
  f.Frames(40);
  // Shows that the Destroyer did act; without this, zero ticks would prove little.
  EXPECT_EQ(f.scene().Find("Npc"), nullptr);
  EXPECT_EQ(ticks, 0);
}

TEST_F(AnimatorTest, OperationsOfADestroyedComponentAreDropped) {
  // Only the component goes; the object and its animator run on, and with them the operation
  // registered below.
  f.scene().Destroy(listener);
  int other = 0;
  auto sub = animator.RegisterEvent("Tick", [&] { ++other; });
  Capture log;
  // 66 frames cross "Tick" once, at 0.5 s; the next would come at 1.5 s.
  f.Seconds(1.1f);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverWarnsOncePerNameAndController) {
  auto& other = f.scene().CreateObject("Silent");
  other.AddComponent<Animator>(TestController()).SetTrigger("Go");
  animator.SetTrigger("Go");
  Capture log;
  // Attack is entered in the first frame and "Hit" lies about 15 frames further, so both animators
  // pass it within the 40 frames.
  f.Frames(40);
  EXPECT_EQ(listener.hits, 1);
  // "Silent" has no receiver for "Hit"; the warning names it once.
  EXPECT_EQ(log.Count(engine::Log::Level::Warning, "'Hit'"), 1);
}

TEST_F(AnimatorTest, EventsOfTheStateBeingBlendedOutStillFire) {
  auto c = AnimatorController::Parse(R"({
    "name": "Blend",
    "parameters": [],
    "states": [
      { "name": "Attack", "length": 1, "events": [ { "time": 0.95, "function": "Hit" } ] },
      { "name": "Idle", "length": 1, "loop": true } ],
    "transitions": [ { "from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 0.9, "duration": 0.2 } ] })",
                                     "blend");
  ASSERT_TRUE(c);
  // The Listener registered before this call, and its operations carry over to the new controller.
  // No defaultState is given, so the animator starts in the first state listed, Attack.
  animator.SetController(c);
  // The blend starts at frame 54 and lasts 12 frames. "Hit" at 0.95 s is due at frame 57, after
  // Idle has become the current state but while Attack is still fading.
  f.Frames(56);  // the blend to Idle started at 0.9 s
  EXPECT_EQ(animator.currentStateName(), "Idle");
  EXPECT_TRUE(animator.inTransition());
  EXPECT_EQ(listener.hits, 0);
  f.Frames(4);
  EXPECT_EQ(listener.hits, 1);
}

TEST_F(AnimatorTest, AnEventHandlerMayReplaceTheController) {
  const char* json = R"({ "name": "Solo", "states": [ { "name": "Only", "length": 0.1, "loop": true,
                          "events": [ { "time": 0.5, "function": "Swap" }, { "time": 0.6, "function": "Swap" } ] } ] })";
  auto& other = f.scene().CreateObject("Swapper");
  auto& a =
      other.AddComponent<Animator>(AnimatorController::Parse(json, "solo"));  // the only owner
  int swaps = 0;
  // The handler swaps the controller while the animator is still going through that controller's
  // events, and the animator held the only lasting reference to it.
  auto sub = a.RegisterEvent("Swap", [&] {
    ++swaps;
    a.SetController(AnimatorController::Parse(json, "solo"));
  });
  // 0.2 s is two passes of the 0.1 s clip and would cover four events in all.
  f.Frames(1, 0.2f);  // one step over both events: the second is not fired after the swap
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(a.currentStateName(), "Only");
  // Exactly 0: the new controller starts afresh, and the rest of the long step is not applied to
  // it.
  EXPECT_EQ(a.normalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, UnknownParametersLogOneErrorLinePerName) {
  Capture log;
  for (int i = 0; i < 3; ++i) {
    // Setting and reading the same unknown name share one error line.
    animator.SetBool("IsFlying", true);
    animator.SetTrigger("Jmup");
    EXPECT_FALSE(animator.GetBool("IsFlying"));
  }
  animator.SetBool("Speed", true);  // a float
  animator.SetBool("Speed", true);
  // Eleven faulty calls give three lines: one for each unknown name and one for the wrong type.
  EXPECT_EQ(log.errors(), 3);
  EXPECT_EQ(log.Count(engine::Log::Level::Error, "'IsFlying'"), 1);
  EXPECT_EQ(log.Count(engine::Log::Level::Error, "'Jmup'"), 1);
  EXPECT_EQ(log.Count(engine::Log::Level::Error, "is a float, not a bool"), 1);
  // A set with the wrong type leaves the stored value as it was.
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.25f);
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsState) {
  f.Frames(15);
  animator.SetEnabled(false);
  f.Frames(30);
  EXPECT_NEAR(animator.normalizedTime(), 0.25f, 1e-4f);
  animator.SetEnabled(true);
  f.Frames(15);
  // The 30 disabled frames are not caught up later: 15 frames before and 15 after make 0.5.
  EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndUnknownStatesAreReported) {
  // The second argument is the normalized time to start from.
  animator.Play("Death", 0.5f);
  EXPECT_EQ(animator.currentStateName(), "Death");
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);
  Capture log;
  animator.Play("Dance");
  // A failed Play keeps the state that was current.
  EXPECT_EQ(animator.currentStateName(), "Death");
  EXPECT_EQ(log.errors(), 1);
}

// Values of a small controller live in the animator, those of a larger one
// on the heap: switching between them must restore every default.
TEST_F(AnimatorTest, ReplacingTheControllerRestoresEveryParameterDefault) {
  auto small = AnimatorController::Parse(R"({
    "name": "Small",
    "parameters": [ { "name": "Open", "type": "bool", "default": true }, { "name": "Go", "type": "trigger" } ],
    "defaultState": "Shut",
    "states": [ { "name": "Shut", "length": 1, "loop": true } ],
    "transitions": [] })",
                                         "small");
  ASSERT_NE(small, nullptr);
  // Each of these values differs from its default, so one left over after the switches would show.
  animator.SetFloat("Speed", 3);
  animator.SetInteger("Mode", 7);
  animator.SetBool("Dead", true);
  animator.SetController(small);
  EXPECT_TRUE(animator.GetBool("Open"));
  EXPECT_FALSE(animator.IsTriggerSet("Go"));
  // Open moves away from its default of true, so the last switch back to small has something to
  // restore.
  animator.SetBool("Open", false);
  animator.SetTrigger("Go");
  animator.SetController(TestController());
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.25f);
  EXPECT_EQ(animator.GetInteger("Mode"), 1);
  EXPECT_FALSE(animator.GetBool("Dead"));
  EXPECT_FALSE(animator.IsTriggerSet("Go"));
  animator.SetController(small);
  EXPECT_TRUE(animator.GetBool("Open"));
  EXPECT_FALSE(animator.IsTriggerSet("Go"));
}

// Animators leaving and joining the system, even twice in one frame, are
// advanced once a frame each, and the others keep their order.
TEST(AnimatorSystem, AdvancesEachEnabledAnimatorOnceAFrame) {
  SceneFixture f;
  std::vector<Animator*> all;
  for (int i = 0; i < 4; ++i)
    all.push_back(&f.scene().CreateObject("Npc").AddComponent<Animator>(TestController()));
  auto& system = f.scene().GetSystem<engine::AnimatorSystem>();
  EXPECT_EQ(system.count(), 4u);
  f.Frames(6);
  all[1]->SetEnabled(false);
  all[2]->SetEnabled(false);
  all[2]->SetEnabled(true);  // back before the system compacts
  EXPECT_EQ(system.count(), 3u);
  f.Frames(6);
  all[1]->SetEnabled(true);
  // Enabling an animator that is already enabled must not add it to the system a second time.
  all[1]->SetEnabled(true);
  EXPECT_EQ(system.count(), 4u);
  f.Frames(6);
  const float frame = 1.0f / 60;
  // Three runs of 6 frames make 18 steps; all[1] sat out the middle run and has 12. A double entry
  // for all[2] would show as more than 18.
  EXPECT_NEAR(all[0]->normalizedTime(), 18 * frame, 1e-4f);
  EXPECT_NEAR(all[1]->normalizedTime(), 12 * frame, 1e-4f);
  EXPECT_NEAR(all[2]->normalizedTime(), 18 * frame, 1e-4f);
  EXPECT_NEAR(all[3]->normalizedTime(), 18 * frame, 1e-4f);
  f.scene().Destroy(all[0]->gameObject());
  f.Frames(1);
  EXPECT_EQ(system.count(), 3u);
}

TEST(AnimatorWithoutController, IgnoresParametersWithOneErrorPerName) {
  SceneFixture f;
  auto& animator = f.scene().CreateObject("Prop").AddComponent<Animator>();
  Capture log;
  animator.SetTrigger("Trigger");
  animator.SetTrigger("Trigger");
  // Stepping an animator that has no controller must add no error of its own.
  f.Frames(3);
  EXPECT_EQ(log.errors(), 1);
  // Without a controller there is no state, so the pointer is null and the name empty.
  EXPECT_EQ(animator.currentState(), nullptr);
  EXPECT_EQ(animator.currentStateName(), "");
}

}  // namespace
