/*
 * Builds animator controllers from JSON, checking every field as it is read, so that playback can
 * rely on valid indexes and ranges. Names of parameters and states become list positions here,
 * which makes the reading order matter: parameters, then states, then transitions, then the
 * per-state index. A finished controller is handed out as const and can be shared. Load and
 * Require go through one cache keyed by path, while Parse builds a new controller on each call.
 */
#include "engine/anim/AnimatorController.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/DataReader.hpp"
#include "engine/core/Log.hpp"

namespace engine {

namespace {

// Optional fields.
float NumberOr(const DataReader& r, float fallback) {
  // The fallback covers only a missing field; one that is present still has to read as a number.
  return r.missing() ? fallback : r.Number();
}

bool BoolOr(const DataReader& r, bool fallback) {
  return r.missing() ? fallback : r.Bool();
}

// The objects of an optional list.
std::vector<DataReader> Objects(const DataReader& r) {
  if (r.missing()) return {};
  std::vector<DataReader> items = r.Items();
  // Called for its check alone, so that an item of another kind is reported here and not at its
  // first field.
  for (const DataReader& item : items) item.Object();
  return items;
}

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

// Nothing removes entries, so a controller stays loaded until the program ends and later edits to
// its file are not picked up. The key is the path as written, so two spellings of one path are
// read twice.
std::map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  return cache;
}

}  // namespace

// Each step looks names up in the half-built controller, so it sees only what was read before it.
// Code after a Fail relies on it not returning, as the failed index is often used on the next
// line.
struct AnimatorControllerParser {
  static std::shared_ptr<const AnimatorController> Read(const DataFile& file) {
    auto c = std::make_shared<AnimatorController>();
    c->source_ = file.file();
    Build(*c, file.Root());
    return c;
  }

  static void Build(AnimatorController& c, const DataReader& root) {
    c.name_ = root["name"].Text();
    // Added one at a time, so that Parameter can compare each name with those already read.
    for (const DataReader& p : Objects(root["parameters"]))
      c.parameters_.push_back(Parameter(c, p));
    const DataReader states = root["states"];
    states.Check(!states.Items().empty(), "at least one state");
    for (const DataReader& s : Objects(states)) c.states_.push_back(State(c, s));
    // Must follow the states, because the name is looked up among them. Without the field,
    // defaultState_ keeps its initial value.
    if (root.Has("defaultState")) {
      c.defaultState_ = c.FindState(root["defaultState"].Text());
      if (c.defaultState_ < 0) root["defaultState"].Fail("the name of a state");
    }
    for (const DataReader& t : Objects(root["transitions"]))
      c.transitions_.push_back(Transition(c, t));
    IndexTransitions(c);
  }

  // A parameter with its default value (none for a trigger).
  static AnimatorParameter Parameter(const AnimatorController& c, const DataReader& p) {
    AnimatorParameter def;
    def.name = p["name"].Text();
    if (c.FindParameter(def.name) >= 0) p["name"].Fail("a name not used by another parameter");
    def.type = p["type"].Enum<AnimatorParameterType>({{"bool", AnimatorParameterType::Bool},
                                                      {"float", AnimatorParameterType::Float},
                                                      {"int", AnimatorParameterType::Int},
                                                      {"trigger", AnimatorParameterType::Trigger}});
    // Every default is carried as a float, a bool as 1 or 0; Animator::SetController turns it back
    // into each type.
    const DataReader value = p["default"];
    switch (def.type) {
      case AnimatorParameterType::Bool:
        def.defaultValue = BoolOr(value, false) ? 1.0f : 0.0f;
        break;
      case AnimatorParameterType::Float:
        def.defaultValue = NumberOr(value, 0);
        break;
      case AnimatorParameterType::Int:
        def.defaultValue = NumberOr(value, 0);
        // Rejects 2.5, which SetController's cast would otherwise cut to 2. A missing value has
        // become 0 by now and passes.
        if (def.defaultValue != std::floor(def.defaultValue)) value.Fail("a whole number");
        break;
      case AnimatorParameterType::Trigger:
        if (!value.missing()) value.Fail("nothing (a trigger starts unset)");
        break;
    }
    return def;
  }

  // A state: its clip, playback and events in time order.
  static AnimatorStateDef State(const AnimatorController& c, const DataReader& s) {
    AnimatorStateDef def;
    def.name = s["name"].Text();
    // A transition's "from" uses this word for any state, so a state of that name could not be
    // told apart.
    if (def.name == "AnyState") s["name"].Fail("a name other than the reserved \"AnyState\"");
    if (c.FindState(def.name) >= 0) s["name"].Fail("a name not used by another state");
    def.length = s["length"].Number();
    // Animator::Rate divides by the length, so 0 must not get through.
    s["length"].Check(def.length > 0, "a clip length in seconds above 0");
    def.loop = BoolOr(s["loop"], false);
    def.speed = NumberOr(s["speed"], 1);
    s["speed"].Check(def.speed >= 0, "a playback rate of 0 or more");
    if (s.Has("speedParameter")) {
      const DataReader speed = s["speedParameter"];
      def.speedParameter = c.FindParameter(speed.Text());
      // Only float parameters qualify, because Rate reads the float slot of the value, which
      // SetInteger and SetBool leave alone.
      if (def.speedParameter < 0 ||
          c.parameters_[def.speedParameter].type != AnimatorParameterType::Float)
        speed.Fail("the name of a float parameter");
    }
    for (const DataReader& e : Objects(s["events"])) {
      AnimationEventDef ev;
      ev.time = e["time"].Number();
      e["time"].Check(ev.time >= 0 && ev.time <= 1, "a normalised clip time from 0 to 1");
      ev.function = e["function"].Text();
      def.events.push_back(std::move(ev));
    }
    // Animator::Step fires events in list order, so they must be in time order within a pass. The
    // stable sort keeps events at the same time in file order.
    std::stable_sort(
        def.events.begin(), def.events.end(),
        [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
    return def;
  }

  // A transition between states read before it, with its conditions.
  static AnimatorTransitionDef Transition(const AnimatorController& c, const DataReader& t) {
    AnimatorTransitionDef def;
    const std::string from = t["from"].Text();
    // "AnyState" leaves def.from at its initial value, which is compared with kAnyState below and
    // in IndexTransitions.
    if (from != "AnyState") {
      def.from = c.FindState(from);
      if (def.from < 0) t["from"].Fail("the name of a state or \"AnyState\"");
    }
    def.to = c.FindState(t["to"].Text());
    if (def.to < 0) t["to"].Fail("the name of a state");
    def.hasExitTime = BoolOr(t["hasExitTime"], false);
    // An exit time is measured on the state being left, and an AnyState transition names none.
    if (def.hasExitTime && def.from == AnimatorTransitionDef::kAnyState)
      t["hasExitTime"].Fail("false on an AnyState transition");
    // Defaults to 1, the end of the first pass. It is checked even when hasExitTime is false,
    // though Animator::Holds then ignores it.
    def.exitTime = NumberOr(t["exitTime"], 1);
    t["exitTime"].Check(def.exitTime >= 0, "a normalised time of 0 or more");
    // 0 means a cut: Animator::Enter starts a blend only for a longer time.
    def.duration = NumberOr(t["duration"], 0);
    t["duration"].Check(def.duration >= 0, "a blend time in seconds of 0 or more");
    // Animator consults this for AnyState transitions only; a state's own transition to itself is
    // taken whatever it says.
    def.canTransitionToSelf = BoolOr(t["canTransitionToSelf"], false);
    for (const DataReader& cj : Objects(t["conditions"]))
      def.conditions.push_back(Condition(c, cj));
    // With neither, the transition would hold every time it was tested and its source state would
    // be left at once.
    if (def.conditions.empty() && !def.hasExitTime)
      t["conditions"].Fail("at least one condition, or hasExitTime true");
    return def;
  }

  // A condition on a parameter, with a mode its type allows.
  static AnimatorCondition Condition(const AnimatorController& c, const DataReader& cj) {
    AnimatorCondition cond;
    cond.parameter = c.FindParameter(cj["parameter"].Text());
    if (cond.parameter < 0) cj["parameter"].Fail("the name of a parameter");
    const AnimatorParameterType type = c.parameters_[cond.parameter].type;
    const DataReader modeField = cj["mode"];
    // A trigger can only be tested for being set, so a mode is refused rather than ignored.
    if (type == AnimatorParameterType::Trigger) {
      if (!modeField.missing()) modeField.Fail("no mode (the parameter is a trigger)");
      cond.mode = AnimatorConditionMode::Trigger;
      return cond;
    }
    const std::string mode = modeField.Text();
    const bool isBool = type == AnimatorParameterType::Bool;
    const bool isInt = type == AnimatorParameterType::Int;
    // Modes are matched together with the type, so "equals" on a float or "greater" on a bool ends
    // in the failure below, which lists what the type allows.
    if (isBool && mode == "true") {
      cond.mode = AnimatorConditionMode::True;
    } else if (isBool && mode == "false") {
      cond.mode = AnimatorConditionMode::False;
    } else if (!isBool && mode == "greater") {
      cond.mode = AnimatorConditionMode::Greater;
    } else if (!isBool && mode == "less") {
      cond.mode = AnimatorConditionMode::Less;
    } else if (isInt && mode == "equals") {
      cond.mode = AnimatorConditionMode::Equals;
    } else if (isInt && mode == "notEqual") {
      cond.mode = AnimatorConditionMode::NotEqual;
    } else {
      modeField.Fail(isBool ? "\"true\" or \"false\" (a bool parameter)"
                     : isInt
                         ? "\"greater\", \"less\", \"equals\" or \"notEqual\" (an int parameter)"
                         : "\"greater\" or \"less\" (a float parameter)");
    }
    // Required for numbers and may be fractional even for an int: "greater" with 2.5 holds from 3
    // up, while "equals" rounds 2.4 to 2 when tested.
    if (!isBool) cond.threshold = cj["threshold"].Number();
    return cond;
  }

  // Each state's transitions, and those from any state, in file order.
  static void IndexTransitions(AnimatorController& c) {
    // Every state gets a list, even if it stays empty. With transitions AnyState to B, A to B and
    // A to C, any_ holds 0 and the list of A holds 1 and 2, so file order decides which is tried
    // first.
    c.from_.assign(c.states_.size(), {});
    for (std::size_t i = 0; i < c.transitions_.size(); ++i) {
      const int from = c.transitions_[i].from;
      if (from == AnimatorTransitionDef::kAnyState) {
        c.any_.push_back(static_cast<int>(i));
      } else {
        c.from_[static_cast<std::size_t>(from)].push_back(static_cast<int>(i));
      }
    }
  }
};

// A linear search for the exact name, giving -1 if there is none. Also used while parsing, where
// it finds only the parameters read so far.
int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view json,
                                                                    const std::string& source) {
  return ReadOrLog([&] { return AnimatorControllerParser::Read(DataFile::Parse(json, source)); });
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
  // Goes through Require, so both share the cached controllers.
  return ReadOrLog([&] { return Require(path); });
}

// Reads without the ReadOrLog wrapper that Load and Parse use. Repeated calls with the same path
// return the same controller.
std::shared_ptr<const AnimatorController> AnimatorController::Require(const std::string& path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const AnimatorController> c =
      AnimatorControllerParser::Read(DataFile::Open(path));
  // Stored only after the read has returned, so the cache holds complete controllers.
  cache.emplace(path, c);
  return c;
}

std::string_view ParameterTypeName(AnimatorParameterType t) {
  // The view points at a string literal, so it stays valid for as long as the program runs.
  return TypeName(t);
}

}  // namespace engine
