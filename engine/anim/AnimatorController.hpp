// AnimatorController: the state machine of one character kind, loaded from
// a designer asset (data/anim/*.json) and shared by every Animator of that
// kind. Read-only once loaded.
//
// The asset:
//   {
//     "name": "Character",
//     "parameters": [ { "name": "Speed", "type": "float", "default": 0 }, ... ],
//                   // type: "bool" | "float" | "int" | "trigger"
//     "defaultState": "Idle",
//     "states": [ { "name": "Attack", "length": 1.2, "loop": false,
//                   "speed": 1, "speedParameter": "Speed",            // optional
//                   "events": [ { "time": 0.25, "function": "Jump" } ] },  // time: 0..1 of the
//                   clip
//                 ... ],
//     "transitions": [ { "from": "Idle", "to": "Run",    // "from": "AnyState" for any state
//                        "conditions": [ { "parameter": "IsMoving", "mode": "true" } ],
//                        // mode: "true" | "false" (bool), "greater" | "less" (float, int),
//                        // "equals" | "notEqual" (int); none for a trigger; "threshold": number
//                        "hasExitTime": false, "exitTime": 0.9,  // exitTime: normalised time
//                        "duration": 0.1,                       // blend in seconds
//                        "canTransitionToSelf": false },        // AnyState transitions only
//                      ... ]
//   }
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

// "bool", "float", "int", "trigger".
std::string_view ParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0;  // bools 0 or 1; ints whole
};

enum class AnimatorConditionMode { True, False, Greater, Less, Equals, NotEqual, Trigger };

struct AnimatorCondition {
  int parameter = -1;  // index into parameters
  AnimatorConditionMode mode = AnimatorConditionMode::True;
  float threshold = 0;
};

// A named operation called when the clip passes `time` (normalised, 0..1).
struct AnimationEventDef {
  float time = 0;
  std::string function;
};

struct AnimatorStateDef {
  std::string name;
  float length = 1;  // clip length, seconds (> 0)
  bool loop = false;
  float speed = 1;                        // playback rate (>= 0)
  int speedParameter = -1;                // float parameter multiplying the rate, or -1
  std::vector<AnimationEventDef> events;  // sorted by time
};

struct AnimatorTransitionDef {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state
  float duration = 0;  // blend, seconds
  bool canTransitionToSelf = false;
};

class AnimatorController {
 public:
  // Loads and validates `path` once; later calls with the same path share
  // the result. nullptr after one error line naming the file and the field.
  static std::shared_ptr<const AnimatorController> Load(const std::string& path);
  // The same, for start-up that cannot go on without it: throws the DataError.
  static std::shared_ptr<const AnimatorController> Require(const std::string& path);
  // Validates `json`; `source` names it in error lines.
  static std::shared_ptr<const AnimatorController> Parse(std::string_view json,
                                                         const std::string& source);

  const std::string& name() const { return name_; }
  const std::string& source() const { return source_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorStateDef>& states() const { return states_; }
  const std::vector<AnimatorTransitionDef>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }
  // Index, or -1.
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
  // Transitions from any state, then those from `state`, each in asset order.
  const std::vector<int>& anyStateTransitions() const { return any_; }
  const std::vector<int>& transitionsFrom(int state) const {
    return from_[static_cast<std::size_t>(state)];
  }

  // True the first time `key` is given: lets animators of this kind report
  // a wrong name once for all of them.
  bool FirstReport(const std::string& key) const { return reported_.insert(key).second; }

 private:
  std::string name_;
  std::string source_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorStateDef> states_;
  std::vector<AnimatorTransitionDef> transitions_;
  int defaultState_ = 0;
  std::vector<int> any_;
  std::vector<std::vector<int>> from_;
  mutable std::set<std::string> reported_;
  friend struct AnimatorControllerParser;
};

}  // namespace engine
