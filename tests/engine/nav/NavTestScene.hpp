// A scene holding one navigation surface over a hex maze, for the nav tests.
#pragma once

#include <vector>

#include "engine/core/Scene.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavWorld.hpp"
#include "tests/support/HexMaze.hpp"
#include "tests/support/SceneFixture.hpp"

namespace hexcape::testing {

// Three rooms in row 0 (0, 1, 2) and three in row 1 (3, 4, 5). Rooms 0 and 1
// share a closed wall: the way from 0 to 1 runs 0 -> 3 -> 4 -> 1. Room 2 has
// no door at all.
inline HexMaze DetourMaze() {
  HexMaze m(3, 2);
  m.Open(0, 0);  // 0 up-right to 3
  m.Open(3, 1);  // 3 right to 4
  m.Open(4, 3);  // 4 down-left to 1
  m.Open(4, 1);  // 4 right to 5
  return m;
}

// Rooms in one row, every neighbour joined.
inline HexMaze Corridor(int rooms) {
  HexMaze m(rooms, 1);
  for (int i = 0; i + 1 < rooms; ++i) m.Open(i, 1);
  return m;
}

class NavScene : public SceneFixture {
 public:
  explicit NavScene(const HexMaze& m, engine::NavMeshBuildSettings s = MazeAgentSettings())
      : maze(m) {
    surface = &scene().CreateObject("Navigation").AddComponent<engine::NavMeshSurface>();
    surface->settings = s;
    surface->extraGeometry = maze.Geometry();
  }
  engine::NavWorld& world() { return scene().GetSystem<engine::NavWorld>(); }

  engine::NavMeshAgent& Agent(engine::Vec3 at, const char* name = "Agent") {
    engine::GameObject& o = scene().CreateObject(name);
    o.transform().SetPosition(at);
    auto& agent = o.AddComponent<engine::NavMeshAgent>();
    agent.radius = 0.2f;
    agent.height = 1.0f;
    return agent;
  }

  // Runs frames until `done` holds or `seconds` pass; returns whether it held.
  template <class F>
  bool RunUntil(F done, float seconds, std::vector<engine::Vec3>* trail = nullptr,
                const engine::NavMeshAgent* agent = nullptr) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      if (trail && agent) trail->push_back(agent->transform().position());
      if (done()) return true;
    }
    return false;
  }

  HexMaze maze;
  engine::NavMeshSurface* surface = nullptr;
};

}  // namespace hexcape::testing
