// Walking a player through a scene by its joystick: the way from room to
// room through doors (a breadth-first search over the rooms' neighbours)
// and a walk that steers along points. Shared by the play-through tests of
// the generated level and of the hand-made arena.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Input.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"
#include "tests/support/SceneFixture.hpp"

namespace hexcape::testing {

// Scripted input that steers the scene of `fixture` while it lives.
struct SteeringInput {
  explicit SteeringInput(SceneFixture& fixture) {
    engine::Input::SetSource(&input);
    fixture.loop.onInput = [] { engine::Input::BeginFrame(); };
  }
  ~SteeringInput() {
    engine::Input::SetSource(nullptr);
    engine::Input::Reset();
  }
  SteeringInput(const SteeringInput&) = delete;
  SteeringInput& operator=(const SteeringInput&) = delete;

  engine::ScriptedInput input;
};

inline engine::Vec3 Flat(engine::Vec3 v) {
  return {v.x, 0, v.z};
}

// The room beside `t` in direction k, or none.
using NeighbourOf = std::function<const game::Tile*(const game::Tile& t, int k)>;

// Whether the edge of `t` in direction `k` is a door (the door wins the merge).
inline bool OpenEdge(const game::Tile& t, const game::Tile& n, int k) {
  const game::Side* a = t.side(k);
  const game::Side* b = n.side((k + 3) % 6);
  return (a && a->IsDoor()) || (b && b->IsDoor());
}

// Room centres and door middles from `from` to `to` through doors of active
// rooms; empty when there is no such way.
inline std::vector<engine::Vec3> WayThroughDoors(const NeighbourOf& neighbour,
                                                 const game::Tile& from, const game::Tile& to) {
  std::map<const game::Tile*, std::pair<const game::Tile*, int>> came;
  std::deque<const game::Tile*> open{&from};
  came[&from] = {nullptr, -1};
  while (!open.empty()) {
    const game::Tile* t = open.front();
    open.pop_front();
    if (t == &to) break;
    for (int k = 0; k < 6; ++k) {
      const game::Tile* n = neighbour(*t, k);
      if (!n || !n->gameObject().activeInHierarchy() || came.count(n) || !OpenEdge(*t, *n, k))
        continue;
      came[n] = {t, k};
      open.push_back(n);
    }
  }
  std::vector<engine::Vec3> way;
  if (!came.count(&to)) return way;
  for (const game::Tile* t = &to; t; t = came[t].first) {
    way.insert(way.begin(), Flat(t->transform().position()));
    if (const auto [prev, k] = came[t]; prev)
      way.insert(way.begin(), Flat(prev->side(k)->transform().position()));
  }
  return way;
}

// Steers `body` with `input` along `points` (their height ignored) until each
// is reached, or until `seconds` run out; true when all were reached.
inline bool WalkAlong(SceneFixture& fixture, engine::ScriptedInput& input,
                      const engine::Transform& body, const std::vector<engine::Vec3>& points,
                      float seconds) {
  std::size_t next = 0;
  for (int frame = 0; frame < int(seconds * 60) && next < points.size(); ++frame) {
    engine::Vec3 to = points[next] - body.position();
    to.y = 0;
    if (glm::length(to) < 0.08f) {
      ++next;
      continue;
    }
    to = glm::normalize(to);
    input.Stick({to.x, to.z});
    fixture.Frames(1);
  }
  input.Stick({0, 0});
  if (next != points.size() && std::getenv("HEXCAPE_WALK_DEBUG"))
    std::fprintf(stderr, "walk stuck at (%.2f %.2f) before point %zu of %zu (%.2f %.2f)\n",
                 body.position().x, body.position().z, next, points.size(), points[next].x,
                 points[next].z);
  return next == points.size();
}

// A scene built by `builder` and steered by scripted input: the fixture of
// the play-through tests.
struct SteeredScene {
  explicit SteeredScene(engine::SceneManager::Builder builder) : fixture(std::move(builder)) {}
  bool Walk(const engine::Transform& body, const std::vector<engine::Vec3>& points, float seconds) {
    return WalkAlong(fixture, input, body, points, seconds);
  }

  SceneFixture fixture;
  SteeringInput steering{fixture};
  engine::ScriptedInput& input = steering.input;
};

}  // namespace hexcape::testing
