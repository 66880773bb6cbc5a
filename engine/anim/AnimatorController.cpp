#include "engine/anim/AnimatorController.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.hpp"

namespace engine {

namespace {

using Json = nlohmann::json;

// Thrown inside the parser only; becomes one error line.
struct FieldError {
  std::string field;
  std::string expected;
};

[[noreturn]] void Fail(std::string field, std::string expected) {
  throw FieldError{std::move(field), std::move(expected)};
}

const Json& Require(const Json& obj, const std::string& path, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) Fail(path + key, "a value (missing)");
  return *it;
}

std::string String(const Json& obj, const std::string& path, const char* key) {
  const Json& v = Require(obj, path, key);
  if (!v.is_string() || v.get<std::string>().empty()) Fail(path + key, "a non-empty text");
  return v.get<std::string>();
}

float Number(const Json& obj, const std::string& path, const char* key, float fallback,
             bool required = false) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) Fail(path + key, "a number (missing)");
    return fallback;
  }
  if (!it->is_number()) Fail(path + key, "a number");
  const double d = it->get<double>();
  if (!std::isfinite(d)) Fail(path + key, "a finite number");
  return static_cast<float>(d);
}

bool Bool(const Json& obj, const std::string& path, const char* key, bool fallback) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) Fail(path + key, "true or false");
  return it->get<bool>();
}

const Json& Array(const Json& obj, const std::string& path, const char* key, bool required) {
  static const Json empty = Json::array();
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) Fail(path + key, "a list (missing)");
    return empty;
  }
  if (!it->is_array()) Fail(path + key, "a list");
  return *it;
}

// Calls f(item, itemPath) for each entry of the list `key` of `obj`, each of
// which must be an object; itemPath ends with '.'.
template <class F>
void ForEach(const Json& obj, const std::string& path, const char* key, bool required, F f) {
  const Json& list = Array(obj, path, key, required);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string item = path + key + "[" + std::to_string(i) + "]";
    if (!list[i].is_object()) Fail(item, "an object");
    f(list[i], item + ".");
  }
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

std::map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  return cache;
}

}  // namespace

struct AnimatorControllerParser {
  static void Build(AnimatorController& c, const Json& root) {
    if (!root.is_object()) Fail("(top level)", "an object");
    c.name_ = String(root, "", "name");

    ForEach(root, "", "parameters", false, [&](const Json& p, const std::string& path) {
      AnimatorParameter def;
      def.name = String(p, path, "name");
      if (c.FindParameter(def.name) >= 0)
        Fail(path + "name", "a name not used by another parameter");
      const std::string type = String(p, path, "type");
      if (type == "bool") {
        def.type = AnimatorParameterType::Bool;
        def.defaultValue = Bool(p, path, "default", false) ? 1.0f : 0.0f;
      } else if (type == "float") {
        def.type = AnimatorParameterType::Float;
        def.defaultValue = Number(p, path, "default", 0);
      } else if (type == "int") {
        def.type = AnimatorParameterType::Int;
        def.defaultValue = Number(p, path, "default", 0);
        if (def.defaultValue != std::floor(def.defaultValue))
          Fail(path + "default", "a whole number");
      } else if (type == "trigger") {
        def.type = AnimatorParameterType::Trigger;
        if (p.contains("default")) Fail(path + "default", "nothing (a trigger starts unset)");
      } else {
        Fail(path + "type", "\"bool\", \"float\", \"int\" or \"trigger\"");
      }
      c.parameters_.push_back(std::move(def));
    });

    if (Array(root, "", "states", true).empty()) Fail("states", "at least one state");
    ForEach(root, "", "states", true, [&](const Json& s, const std::string& path) {
      AnimatorStateDef def;
      def.name = String(s, path, "name");
      if (def.name == "AnyState")
        Fail(path + "name", "a name other than the reserved \"AnyState\"");
      if (c.FindState(def.name) >= 0) Fail(path + "name", "a name not used by another state");
      def.length = Number(s, path, "length", 0, true);
      if (!(def.length > 0)) Fail(path + "length", "a clip length in seconds above 0");
      def.loop = Bool(s, path, "loop", false);
      def.speed = Number(s, path, "speed", 1);
      if (def.speed < 0) Fail(path + "speed", "a playback rate of 0 or more");
      if (s.contains("speedParameter")) {
        const std::string name = String(s, path, "speedParameter");
        def.speedParameter = c.FindParameter(name);
        if (def.speedParameter < 0 ||
            c.parameters_[def.speedParameter].type != AnimatorParameterType::Float)
          Fail(path + "speedParameter", "the name of a float parameter");
      }
      ForEach(s, path, "events", false, [&](const Json& e, const std::string& epath) {
        AnimationEventDef ev;
        ev.time = Number(e, epath, "time", 0, true);
        if (ev.time < 0 || ev.time > 1) Fail(epath + "time", "a normalised clip time from 0 to 1");
        ev.function = String(e, epath, "function");
        def.events.push_back(std::move(ev));
      });
      std::stable_sort(
          def.events.begin(), def.events.end(),
          [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
      c.states_.push_back(std::move(def));
    });

    if (root.contains("defaultState")) {
      const std::string name = String(root, "", "defaultState");
      c.defaultState_ = c.FindState(name);
      if (c.defaultState_ < 0) Fail("defaultState", "the name of a state");
    }

    ForEach(root, "", "transitions", false, [&](const Json& t, const std::string& path) {
      AnimatorTransitionDef def;
      const std::string from = String(t, path, "from");
      if (from != "AnyState") {
        def.from = c.FindState(from);
        if (def.from < 0) Fail(path + "from", "the name of a state or \"AnyState\"");
      }
      def.to = c.FindState(String(t, path, "to"));
      if (def.to < 0) Fail(path + "to", "the name of a state");
      def.hasExitTime = Bool(t, path, "hasExitTime", false);
      if (def.hasExitTime && def.from == AnimatorTransitionDef::kAnyState)
        Fail(path + "hasExitTime", "false on an AnyState transition");
      def.exitTime = Number(t, path, "exitTime", 1);
      if (def.exitTime < 0) Fail(path + "exitTime", "a normalised time of 0 or more");
      def.duration = Number(t, path, "duration", 0);
      if (def.duration < 0) Fail(path + "duration", "a blend time in seconds of 0 or more");
      def.canTransitionToSelf = Bool(t, path, "canTransitionToSelf", false);
      ForEach(t, path, "conditions", false, [&](const Json& cj, const std::string& cpath) {
        AnimatorCondition cond;
        cond.parameter = c.FindParameter(String(cj, cpath, "parameter"));
        if (cond.parameter < 0) Fail(cpath + "parameter", "the name of a parameter");
        const AnimatorParameterType type = c.parameters_[cond.parameter].type;
        if (type == AnimatorParameterType::Trigger) {
          if (cj.contains("mode")) Fail(cpath + "mode", "no mode (the parameter is a trigger)");
          cond.mode = AnimatorConditionMode::Trigger;
        } else {
          const std::string mode = String(cj, cpath, "mode");
          const bool isBool = type == AnimatorParameterType::Bool;
          const bool isInt = type == AnimatorParameterType::Int;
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
            Fail(cpath + "mode",
                 isBool  ? "\"true\" or \"false\" (a bool parameter)"
                 : isInt ? "\"greater\", \"less\", \"equals\" or \"notEqual\" (an int parameter)"
                         : "\"greater\" or \"less\" (a float parameter)");
          }
          if (!isBool) cond.threshold = Number(cj, cpath, "threshold", 0, true);
        }
        def.conditions.push_back(cond);
      });
      if (def.conditions.empty() && !def.hasExitTime)
        Fail(path + "conditions", "at least one condition, or hasExitTime true");
      c.transitions_.push_back(std::move(def));
    });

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
  Json root = Json::parse(json, nullptr, false);
  if (root.is_discarded()) {
    Log::Error("{}: not valid JSON", source);
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  c->source_ = source;
  try {
    AnimatorControllerParser::Build(*c, root);
  } catch (const FieldError& e) {
    Log::Error("{}: {}: expected {}", source, e.field, e.expected);
    return nullptr;
  }
  return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("{}: cannot open the animator controller file", path);
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto c = Parse(text.str(), path);
  if (c) cache.emplace(path, c);
  return c;
}

std::string_view ParameterTypeName(AnimatorParameterType t) {
  return TypeName(t);
}

}  // namespace engine
