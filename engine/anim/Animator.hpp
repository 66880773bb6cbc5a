// Animator: plays a character's AnimatorController. Holds the parameter
// values, the current state and its normalised time, blends between states,
// and calls the clip events that the object's components register.
//
//   animator.SetController(AnimatorController::Load(path));
//   eventSub_ = animator.RegisterEvent("AttackEnd", [this] { AttackEnd(); });  // keep as a member
//   animator.RegisterEvent(*this, "Jump", [this] { Jump(); });                 // or tie it to a
//   component animator.SetTrigger("Attack");
//
// Each frame (AnimatorSystem, after Update, delayed calls and routines, and
// before tweens) an enabled animator advances its states by the frame time,
// calls the events its clips passed, then takes at most one transition:
// AnyState transitions first, then those of the current state, in asset
// order; the first whose conditions all hold (and whose exit time has come)
// fires, and the triggers it tested are consumed. While a blend runs only
// AnyState transitions are tested (they interrupt it). Triggers that fire no
// transition stay set until they do or until ResetTrigger.
//
// Exit times: on a looping state an exit time below 1 is reached each time
// the state's time passes it (0.9, 1.9, ...); otherwise once the normalised
// time is at or past it. Events fire once per pass of their clip; a
// non-looping clip passes once. The state being blended out still plays and
// fires its events. Nothing fires once the object is being destroyed.
//
// A disabled animator keeps its state and parameters and does not advance.
// Naming a parameter the controller lacks, or of another type, logs one
// error line per name and controller kind and does nothing else.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace engine {

class Animator final : public Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
  }
  ~Animator() override;

  // Replaces the state machine; parameters take their defaults and the
  // default state starts at time 0. nullptr leaves the animator idle.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  // Playback rate of the whole animator (>= 0).
  float speed = 1;

  // Parameters.
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  // The trigger is set and not yet consumed.
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Clip events. The Subscription form unregisters when the returned value
  // is destroyed (keep it as a member of the registering component); the
  // owner form holds the operation until `owner` is destroyed.
  [[nodiscard]] Subscription RegisterEvent(const std::string& function,
                                           std::function<void()> operation);
  void RegisterEvent(Component& owner, const std::string& function,
                     std::function<void()> operation);

  // State, for game code and the renderer. During a blend the current state
  // is the one being blended in.
  int currentStateIndex() const { return current_.state; }
  // nullptr without a controller.
  const AnimatorStateDef* currentState() const;
  std::string_view currentStateName() const;
  bool IsInState(std::string_view name) const { return controller_ && currentStateName() == name; }
  // Passes of the current clip since it was entered: 1.5 is half way
  // through the second pass.
  float normalizedTime() const { return current_.time; }
  // Where the pose is in the clip, 0..1: the fraction of the current pass
  // for a looping clip, the time clamped to 1 otherwise.
  float clipPhase() const { return Phase(current_); }
  bool inTransition() const { return previous_.state >= 0; }
  // The state being blended out, or nullptr.
  const AnimatorStateDef* previousState() const;
  float previousClipPhase() const { return Phase(previous_); }
  // Weight of the current state in the blend, 0..1 (1 when not blending).
  float transitionWeight() const;

  // Jumps to `state` at `normalizedTime` with no blend. Unknown names log
  // one error line.
  void Play(std::string_view state, float normalizedTime = 0);
  // Advances by `deltaTime` seconds (the system calls it each frame).
  void Advance(float deltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Playing {
    int state = -1;
    float time = 0;
    bool fresh = true;  // the next advance includes time 0
  };
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  // One value per controller parameter, sized when the controller is set;
  // a few live inside the animator, more go to the heap.
  class Values {
   public:
    void Reset(std::size_t n);
    Value& operator[](std::size_t i) { return heap_ ? heap_[i] : inline_[i]; }
    const Value& operator[](std::size_t i) const { return heap_ ? heap_[i] : inline_[i]; }

   private:
    static constexpr std::size_t kInline = 3;
    Value inline_[kInline];
    std::unique_ptr<Value[]> heap_;
  };
  // Event receivers and error bookkeeping: made on first use, so that an
  // animator nobody listens to carries none of it.
  struct Owned {
    Ref<Component> owner;
    Subscription subscription;
  };
  struct Extras {
    std::unordered_map<std::string, std::unique_ptr<Event<>>> events;
    std::vector<Owned> owned;
    std::vector<std::string> reportedWithoutController;
  };

  int Parameter(std::string_view name, AnimatorParameterType type) const;
  void ReportOnce(const std::string& key, const std::string& message) const;
  float Phase(const Playing& p) const;
  float Rate(int state) const;
  // Advances `p` and fires the events it passed; false when firing stopped
  // because the animator changed state or its object is going away.
  bool Step(Playing& p, float dt);
  void Fire(const AnimationEventDef& event, int state);
  bool Holds(const AnimatorTransitionDef& t, float prevTime) const;
  bool TryTransitions(const std::vector<int>& list, float prevTime);
  void Enter(int state, float blend);
  bool Stopped() const;
  Extras& extras() const;

  friend class AnimatorSystem;
  std::shared_ptr<const AnimatorController> controller_;
  Values values_;
  Playing current_;
  Playing previous_;
  float blendElapsed_ = 0;
  float blendDuration_ = 0;
  int systemSlot_ = -1;       // place in the scene's AnimatorSystem list
  std::uint64_t serial_ = 0;  // bumped by every state change
  mutable std::unique_ptr<Extras> extras_;
};

}  // namespace engine
