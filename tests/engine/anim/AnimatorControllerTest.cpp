/*
 * Checks how controller assets become AnimatorController objects, from a file through Load and
 * from text through Parse. Rejected input gives a null result and exactly one logged error, which
 * Capture collects so that the test can read it; for the table of bad assets that line must name
 * both the source and the offending field. The last test looks at the state numbers, transition
 * indexes and event order built from a valid asset.
 */
#include "engine/anim/AnimatorController.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.hpp"

namespace {

using engine::AnimatorController;
using engine::Log::Capture;
using engine::Log::Level;

TEST(AnimatorController, TheShippedControllersLoadAndAreShared) {
  Capture log;
  for (const char* name : {"Character", "Boss"}) {
    const std::string path = std::string(HEXCAPE_DATA_SOURCE_DIR) + "/anim/" + name + ".json";
    auto c = AnimatorController::Load(path);
    ASSERT_TRUE(c) << path;
    EXPECT_EQ(c->name(), name);
    // Compares pointers, so the second Load has to return the very same object and not an equal
    // copy.
    EXPECT_EQ(AnimatorController::Load(path), c);
  }
  auto character =
      AnimatorController::Load(std::string(HEXCAPE_DATA_SOURCE_DIR) + "/anim/Character.json");
  for (const char* state : {"Idle", "Run", "Alert", "Attack", "Death", "Celebrate"}) {
    // FindState returns an index and 0 is a valid one, so only a negative result means the state
    // is missing.
    EXPECT_GE(character->FindState(state), 0) << state;
  }
  EXPECT_EQ(log.errors(), 0);
}

TEST(AnimatorController, AMissingFileIsOneErrorLine) {
  Capture log;
  EXPECT_FALSE(AnimatorController::Load("/nonexistent/anim/Guard.json"));
  EXPECT_EQ(log.errors(), 1);
  EXPECT_TRUE(log.Contains("/nonexistent/anim/Guard.json"));
}

// The table also shows the rules of the format: a length is required and above 0, state names are
// unique, an event time of 1.5 is out of range, and a transition needs conditions or an exit time.
// A bool cannot be compared with "greater", "less" needs a threshold, and a transition from
// AnyState may not have an exit time.
TEST(AnimatorController, BadAssetsAreRejectedWithTheFieldNamed) {
  // A valid "states" member for the cases whose mistake lies elsewhere, so that the error can only
  // be about that mistake.
  const std::string ok = R"("states": [ { "name": "Idle", "length": 1 } ])";
  // field is text that must occur in the error line. For nested values it is a path with indexes
  // from 0, so a repeated name in the second state is reported as states[1].name.
  const struct {
    std::string json;
    std::string field;
  } cases[] = {
      {"{", "not valid JSON"},
      {"[]", "a JSON object at the top level"},
      {"{" + ok + "}", "name"},
      {R"({ "name": "T", "states": [] })", "states"},
      {R"({ "name": "T", "states": [ { "name": "Idle" } ] })", "states[0].length"},
      {R"({ "name": "T", "states": [ { "name": "Idle", "length": 0 } ] })", "states[0].length"},
      {R"({ "name": "T", "states": [ { "name": "Idle", "length": 1, "loop": 1 } ] })",
       "states[0].loop"},
      {R"({ "name": "T", "states": [ { "name": "A", "length": 1 }, { "name": "A", "length": 1 } ] })",
       "states[1].name"},
      {R"({ "name": "T", "states": [ { "name": "Idle", "length": 1,
           "events": [ { "time": 1.5, "function": "Hit" } ] } ] })",
       "states[0].events[0].time"},
      {R"({ "name": "T", "defaultState": "Run", )" + ok + "}", "defaultState"},
      {R"({ "name": "T", "parameters": [ { "name": "X", "type": "vector" } ], )" + ok + "}",
       "parameters[0].type"},
      {R"({ "name": "T", "parameters": [ { "name": "X", "type": "int", "default": 1.5 } ], )" + ok +
           "}",
       "parameters[0].default"},
      {R"({ "name": "T", )" + ok +
           R"(, "transitions": [ { "from": "Idle", "to": "Nowhere", "hasExitTime": true } ] })",
       "transitions[0].to"},
      {R"({ "name": "T", )" + ok + R"(, "transitions": [ { "from": "Idle", "to": "Idle" } ] })",
       "transitions[0].conditions"},
      {R"({ "name": "T", )" + ok + R"(, "transitions": [ { "from": "Idle", "to": "Idle",
           "conditions": [ { "parameter": "Missing" } ] } ] })",
       "transitions[0].conditions[0].parameter"},
      {R"({ "name": "T", "parameters": [ { "name": "B", "type": "bool" } ], )" + ok +
           R"(, "transitions": [ { "from": "Idle", "to": "Idle",
           "conditions": [ { "parameter": "B", "mode": "greater", "threshold": 1 } ] } ] })",
       "transitions[0].conditions[0].mode"},
      {R"({ "name": "T", "parameters": [ { "name": "F", "type": "float" } ], )" + ok +
           R"(, "transitions": [ { "from": "Idle", "to": "Idle",
           "conditions": [ { "parameter": "F", "mode": "less" } ] } ] })",
       "transitions[0].conditions[0].threshold"},
      {R"({ "name": "T", )" + ok +
           R"(, "transitions": [ { "from": "AnyState", "to": "Idle", "hasExitTime": true } ] })",
       "transitions[0].hasExitTime"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // A new Capture for each case, so that errors of earlier cases do not add to the count.
    Capture log;
    EXPECT_FALSE(AnimatorController::Parse(c.json, "data/anim/Bad.json"));
    // ASSERT, because the failure messages below read lines()[0].
    ASSERT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.Contains("data/anim/Bad.json")) << log.lines()[0].text;
    EXPECT_TRUE(log.Contains(c.field)) << log.lines()[0].text;
  }
}

TEST(AnimatorController, TransitionsAreIndexedBySourceAndEventsSortedByTime) {
  auto c = AnimatorController::Parse(R"({
    "name": "T",
    "parameters": [ { "name": "Go", "type": "trigger" } ],
    "defaultState": "B",
    "states": [ { "name": "A", "length": 1,
                  "events": [ { "time": 0.9, "function": "Late" }, { "time": 0.1, "function": "Early" } ] },
                { "name": "B", "length": 2, "loop": true } ],
    "transitions": [ { "from": "A", "to": "B", "hasExitTime": true },
                     { "from": "AnyState", "to": "A", "conditions": [ { "parameter": "Go" } ] } ] })",
                                     "test");
  ASSERT_TRUE(c);
  // States are numbered in the order of the asset, A as 0 and B as 1, so the default "B" is index
  // 1. Transitions are numbered in the same way.
  EXPECT_EQ(c->defaultState(), 1);
  EXPECT_EQ(c->anyStateTransitions(), std::vector<int>{1});
  EXPECT_EQ(c->transitionsFrom(0), std::vector<int>{0});
  // The AnyState transition is kept in its own list and does not appear under B, although it can
  // be taken from there.
  EXPECT_TRUE(c->transitionsFrom(1).empty());
  // The asset lists "Late" at 0.9 before "Early" at 0.1; sorting by time puts "Early" first.
  EXPECT_EQ(c->states()[0].events[0].function, "Early");
}

}  // namespace
