/*
 * Plays an animation state machine: Advance moves the current state, and during a blend the
 * outgoing one too, through normalised clip time, fires the clip events passed, then tries
 * transitions. Time is counted in clip passes, so 1.5 is half way through the second. The setters
 * only store parameter values, which Holds and Rate read during the next Advance. Event handlers
 * run in the middle of a step and may call back into the animator, so each change of state or
 * controller raises serial_, which Step compares after every event to learn that its work is out
 * of date.
 */
#include "engine/anim/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

namespace {
// Most passes of one clip whose events fire in a single step.
constexpr double kMaxPassesPerStep = 64;
}  // namespace

Animator::~Animator() = default;

// Up to kInline (3) values live in the object and a fourth moves them all to the heap. Dropping
// heap_ in the small case matters, because operator[] uses the heap whenever it is set. Inline
// values keep their old contents here; SetController overwrites those it needs.
void Animator::Values::Reset(std::size_t n) {
  if (n <= kInline) {
    heap_.reset();
  } else {
    heap_ = std::make_unique<Value[]>(n);
  }
}

// Const, with extras_ mutable, because ReportOnce reaches it from const getters.
Animator::Extras& Animator::extras() const {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

void Animator::OnEnable() {
  scene().GetSystem<AnimatorSystem>().Add(this);
}

void Animator::OnDisable() {
  // Looks the system up without creating it, since none may exist when the object is disabled.
  if (auto* system = scene().FindSystem<AnimatorSystem>()) system->Remove(this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  previous_ = {};
  current_ = {};
  // Tells a Step that is still firing events to stop, as its state belongs to the old controller.
  ++serial_;
  if (!controller_) {
    values_.Reset(0);
    return;
  }
  const std::vector<AnimatorParameter>& params = controller_->parameters();
  values_.Reset(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    // The default goes into all three slots, so the later read by type needs no conversion: 2
    // gives f = 2, i = 2 and b = true.
    Value& v = values_[i];
    v.f = params[i].defaultValue;
    v.i = static_cast<int>(params[i].defaultValue);
    v.b = params[i].defaultValue != 0;
  }
  current_.state = controller_->defaultState();
}

// ---------------------------------------------------------------- parameters

void Animator::ReportOnce(const std::string& key, const std::string& message) const {
  bool first;
  // With a controller the record is kept there, so animators sharing one also share its reports.
  // Without one, each animator keeps its own list.
  if (controller_) {
    first = controller_->FirstReport(key);
  } else {
    std::vector<std::string>& reported = extras().reportedWithoutController;
    first = std::find(reported.begin(), reported.end(), key) == reported.end();
    if (first) reported.push_back(key);
  }
  if (first) Log::Error("{}", message);
}

// Turns a name into an index into values_, or returns -1 after reporting why. The "?" and "!"
// prefixes keep an unknown name and a wrong type as separate reports, so one does not silence the
// other.
int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
  if (!controller_) {
    ReportOnce(std::string(name),
               fmt::format("Animator on '{}' has no controller: parameter '{}' ignored",
                           gameObject().name(), name));
    return -1;
  }
  const int index = controller_->FindParameter(name);
  if (index < 0) {
    ReportOnce("?" + std::string(name),
               fmt::format("Animator on '{}': controller '{}' has no parameter '{}'",
                           gameObject().name(), controller_->name(), name));
    return -1;
  }
  const AnimatorParameterType actual =
      controller_->parameters()[static_cast<std::size_t>(index)].type;
  if (actual != type) {
    ReportOnce("!" + std::string(name),
               fmt::format("Animator on '{}': parameter '{}' of controller '{}' is a {}, not a {}",
                           gameObject().name(), name, controller_->name(),
                           ParameterTypeName(actual), ParameterTypeName(type)));
    return -1;
  }
  return index;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Parameter(name, AnimatorParameterType::Bool); i >= 0) values_[i].b = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Parameter(name, AnimatorParameterType::Float); i >= 0) values_[i].f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Parameter(name, AnimatorParameterType::Int); i >= 0) values_[i].i = value;
}
// Setting a trigger again before it is consumed has no further effect, as it is a flag and not a
// count.
void Animator::SetTrigger(std::string_view name) {
  if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) values_[i].b = false;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Parameter(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[i].b;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = Parameter(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[i].f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
  const int i = Parameter(name, AnimatorParameterType::Int);
  return i >= 0 ? values_[i].i : 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  const int i = Parameter(name, AnimatorParameterType::Trigger);
  return i >= 0 && values_[i].b;
}
// Asks the controller directly, so it logs nothing and ignores the parameter's type.
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- events

Subscription Animator::RegisterEvent(const std::string& function, std::function<void()> operation) {
  // The Event stays in the map after its last subscriber leaves, which is why Fire checks the
  // subscriber count as well as the name.
  auto& slot = extras().events[function];
  if (!slot) slot = std::make_unique<Event<>>();
  return slot->Subscribe(std::move(operation));
}

void Animator::RegisterEvent(Component& owner, const std::string& function,
                             std::function<void()> operation) {
  // Entries of destroyed owners are cleared out on the next registration. Until then the
  // subscription is still live, and the check of ref inside the callback keeps the operation from
  // running.
  std::vector<Owned>& owned = extras().owned;
  std::erase_if(owned, [](const Owned& o) { return !o.owner; });
  Ref<Component> ref(&owner);
  owned.push_back({ref, RegisterEvent(function, [ref, op = std::move(operation)] {
                     if (ref) op();
                   })});
}

void Animator::Fire(const AnimationEventDef& event, int state) {
  Event<>* receivers = nullptr;
  if (extras_) {
    auto it = extras_->events.find(event.function);
    if (it != extras_->events.end() && it->second->subscriberCount() > 0)
      receivers = it->second.get();
  }
  // Keyed by function name alone, so two states whose clips raise the same unheard event give one
  // warning between them.
  if (!receivers) {
    const std::string key = "event:" + event.function;
    if (controller_->FirstReport(key)) {
      Log::Warn("Animator on '{}': clip event '{}' of state '{}' ({}) has no receiver",
                gameObject().name(), event.function,
                controller_->states()[static_cast<std::size_t>(state)].name, controller_->name());
    }
    return;
  }
  // Handlers may change state or replace the controller here, so nothing of the animator is
  // touched after this call.
  receivers->Invoke();
}

// ---------------------------------------------------------------- state

const AnimatorStateDef* Animator::currentState() const {
  return controller_ && current_.state >= 0
             ? &controller_->states()[static_cast<std::size_t>(current_.state)]
             : nullptr;
}

std::string_view Animator::currentStateName() const {
  const AnimatorStateDef* s = currentState();
  return s ? std::string_view(s->name) : std::string_view();
}

const AnimatorStateDef* Animator::previousState() const {
  return controller_ && previous_.state >= 0
             ? &controller_->states()[static_cast<std::size_t>(previous_.state)]
             : nullptr;
}

// Linear in blend time: 0.05 s into a 0.2 s blend gives 0.25.
float Animator::transitionWeight() const {
  if (!inTransition() || blendDuration_ <= 0) return 1;
  return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

// A time of 1.5 gives 0.5 on a looping clip and 1 on any other, which holds its last pose.
float Animator::Phase(const Playing& p) const {
  if (!controller_ || p.state < 0) return 0;
  if (controller_->states()[static_cast<std::size_t>(p.state)].loop)
    return p.time - std::floor(p.time);
  return std::min(p.time, 1.0f);
}

// Normalised time gained per second: a 0.5 s clip at speed 1 gives 2, so a 0.1 s frame adds 0.2.
float Animator::Rate(int state) const {
  const AnimatorStateDef& s = controller_->states()[static_cast<std::size_t>(state)];
  float rate = s.speed * speed;
  if (s.speedParameter >= 0) rate *= values_[static_cast<std::size_t>(s.speedParameter)].f;
  // Written as a negation so that NaN gives 0 too. Negative rates also stop the clip, since Step
  // looks for events forwards only.
  if (!(rate > 0)) return 0;
  return rate / s.length;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!controller_) {
    ReportOnce("play:" + std::string(state),
               fmt::format("Animator on '{}' has no controller: cannot play '{}'",
                           gameObject().name(), state));
    return;
  }
  const int index = controller_->FindState(state);
  if (index < 0) {
    ReportOnce("play:" + std::string(state),
               fmt::format("Animator on '{}': controller '{}' has no state '{}'",
                           gameObject().name(), controller_->name(), state));
    return;
  }
  // A blend of 0 also ends a running blend. The time is set afterwards because Enter resets it to
  // 0.
  Enter(index, 0);
  current_.time = std::max(normalizedTime, 0.0f);
}

// Only two states are ever blended. If C interrupts a blend from A to B, B becomes the outgoing
// state and A is dropped at once.
void Animator::Enter(int state, float blend) {
  ++serial_;
  if (blend > 0 && current_.state >= 0) {
    previous_ = current_;
    previous_.fresh = false;
    blendElapsed_ = 0;
    blendDuration_ = blend;
  } else {
    previous_ = {};
  }
  current_ = {state, 0, true};
}

bool Animator::Stopped() const {
  if (!isActiveAndEnabled()) return true;
  // Destroying a parent takes this object with it, so the whole chain upwards is checked.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (t->gameObject().destroying()) return true;
  }
  return false;
}

bool Animator::Step(Playing& p, float dt) {
  // Time, freshness, state and serial are copied before any event fires, because a handler that
  // changes state overwrites p.
  const float prev = p.time;
  const bool fresh = p.fresh;
  p.fresh = false;
  p.time += dt * Rate(p.state);
  const int state = p.state;
  const AnimatorStateDef& def = controller_->states()[static_cast<std::size_t>(state)];
  if (def.events.empty()) return true;
  const std::uint64_t serial = serial_;
  const float now = p.time;
  double first = 0, last = 0;
  // A clip that does not loop keeps first and last at 0, so its events can fire in pass 0 only,
  // however far its time runs on.
  if (def.loop) {
    last = std::floor(static_cast<double>(now));
    // After a huge step only the latest passes are walked; events of earlier ones are skipped.
    first = std::max(std::floor(static_cast<double>(prev)), last - kMaxPassesPerStep);
  }
  for (double pass = first; pass <= last; ++pass) {
    for (const AnimationEventDef& e : def.events) {
      // With an event at 0.9 on a looping clip, a step from 0.8 to 2.1 walks passes 0 to 2 and
      // fires at 0.9 and 1.9; 2.9 is still ahead.
      const double at = pass + e.time;
      // The start of a step is exclusive and its end inclusive, so an event exactly on a frame
      // boundary fires once. The first step after entering includes its start, or events at time 0
      // would be lost.
      const bool after = fresh && pass == 0 ? at >= prev : at > prev;
      if (!after || at > now) continue;
      Fire(e, state);
      if (serial_ != serial || !controller_ || Stopped()) return false;
    }
  }
  return true;
}

// True when the exit time, if used, has come and every condition holds. prevTime is the current
// state's time before this step.
bool Animator::Holds(const AnimatorTransitionDef& t, float prevTime) const {
  if (t.hasExitTime) {
    const AnimatorStateDef& s = controller_->states()[static_cast<std::size_t>(current_.state)];
    if (s.loop && t.exitTime < 1) {
      // Detects the step that crosses the exit time. With 0.9, going from 0.85 to 0.95 moves the
      // floor from -1 to 0 and holds; going from 0.95 to 1.5 leaves it at 0. If a condition fails
      // on the crossing step, the transition waits for the next pass.
      if (!(std::floor(current_.time - t.exitTime) > std::floor(prevTime - t.exitTime)))
        return false;
    } else if (current_.time < t.exitTime) {
      return false;
    }
  }
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[static_cast<std::size_t>(c.parameter)];
    const bool isInt = controller_->parameters()[static_cast<std::size_t>(c.parameter)].type ==
                       AnimatorParameterType::Int;
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::True:
        ok = v.b;
        break;
      case AnimatorConditionMode::False:
        ok = !v.b;
        break;
      // Only tested here. TryTransitions clears it once the whole transition holds, so a trigger
      // survives when another condition fails.
      case AnimatorConditionMode::Trigger:
        ok = v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = number > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = number < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // The threshold is stored as a float, so it is rounded to compare whole numbers exactly.
        ok = v.i == static_cast<int>(std::lround(c.threshold));
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.i != static_cast<int>(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Takes the first transition in the list that holds and returns true if one did.
bool Animator::TryTransitions(const std::vector<int>& list, float prevTime) {
  for (int index : list) {
    const AnimatorTransitionDef& t = controller_->transitions()[static_cast<std::size_t>(index)];
    // Without this skip, an AnyState transition on a bool that stays true would restart its target
    // on every step.
    if (t.from == AnimatorTransitionDef::kAnyState && t.to == current_.state &&
        !t.canTransitionToSelf)
      continue;
    if (!Holds(t, prevTime)) continue;
    for (const AnimatorCondition& c : t.conditions) {
      if (c.mode == AnimatorConditionMode::Trigger)
        values_[static_cast<std::size_t>(c.parameter)].b = false;
    }
    Enter(t.to, t.duration);
    return true;
  }
  return false;
}

void Animator::Advance(float deltaTime) {
  if (!controller_ || current_.state < 0 || Stopped()) return;
  // An event handler may replace the controller; keep this one alive.
  const std::shared_ptr<const AnimatorController> keep = controller_;
  // Negative, NaN and infinite times count as 0. Such a step still fires events at the time a
  // state was entered and tests transitions.
  const float dt = deltaTime > 0 && std::isfinite(deltaTime) ? deltaTime : 0;
  const float prevTime = current_.time;
  if (previous_.state >= 0) {
    // The outgoing state goes first. If one of its handlers changes state, the rest of this step
    // is dropped and the new state starts moving on the next one.
    if (!Step(previous_, dt)) return;
    // Blend time follows the animator's speed but not the state's: at speed 2 a 0.2 s blend takes
    // 0.1 s.
    blendElapsed_ += dt * std::max(speed, 0.0f);
  }
  if (!Step(current_, dt)) return;
  // Ending the blend before the tests below lets the current state's own transitions be tried in
  // this same step.
  if (previous_.state >= 0 && blendElapsed_ >= blendDuration_) previous_ = {};
  if (TryTransitions(controller_->anyStateTransitions(), prevTime)) return;
  if (inTransition()) return;
  TryTransitions(controller_->transitionsFrom(current_.state), prevTime);
}

}  // namespace engine
