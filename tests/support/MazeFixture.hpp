// A scene holding a maze (level controller, colour randomizer, grid) built
// from the designer data, and helpers to inspect the board.
#pragma once

#include <set>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"
#include "game/scenes/MazeScene.hpp"
#include "tests/support/SceneFixture.hpp"

namespace hexcape::testing {

struct MazeScene {
  explicit MazeScene(bool withColors = true)
      : fixture([this, withColors](engine::Scene& s) {
          objects = game::BuildMazeScene(s, game::DefaultMazeContent(), withColors);
        }) {}

  // Grid.Init with the level settings' size (rows, columns).
  void Generate(int rows, int columns, float chance) {
    objects.grid->_chanceOfErasingTile = chance;
    objects.grid->Init(engine::Vec2(float(rows), float(columns)));
  }
  // One frame holding exactly one physics step.
  void PhysicsStep() { fixture.loop.Step(engine::Time::fixedDeltaTime() * 1.5f); }

  engine::Scene& scene() { return fixture.scene(); }
  game::Grid& grid() { return *objects.grid; }
  game::LevelController& level() { return *objects.level; }
  int columns() const { return objects.grid->allTiles.columns(); }
  int rows() const { return objects.grid->allTiles.rows(); }
  game::Tile* at(int i, int j) const { return objects.grid->allTiles(i, j); }

  // The neighbour of `t` in direction `k`, or nullptr off the board.
  game::Tile* Neighbour(const game::Tile& t, int k) const {
    int dx = 0, dy = 0;
    game::Grid::FindNeighbourCoordinates(t, k, dx, dy);
    const int i = int(t.coord.x) + dx, j = int(t.coord.y) + dy;
    if (i < 0 || j < 0 || i >= columns() || j >= rows()) return nullptr;
    return at(i, j);
  }
  bool OnRing(const game::Tile& t) const {
    const int i = int(t.coord.x), j = int(t.coord.y);
    return i == 0 || j == 0 || i == columns() - 1 || j == rows() - 1;
  }
  static bool Active(const game::Tile& t) { return t.gameObject().activeInHierarchy(); }
  // A navigation surface over the rooms placed so far, fine enough for a
  // character of radius 0.3 to pass a door frame's gap; null when the build fails.
  engine::NavMeshSurface* BuildNavigation() {
    engine::NavMeshSurface* surface = nullptr;
    {
      engine::Scene::Batch batch(scene());
      surface = &scene().CreateObject("Nav").AddComponent<engine::NavMeshSurface>();
    }
    const auto& s = game::DefaultMazeContent().settings;
    surface->settings.agentRadius = 0.3f;
    surface->settings.cellSize = 0.1f;
    surface->settings.agentHeight = 1.6f;
    surface->settings.walkableLayers = 1u << s.floorLayer;
    surface->settings.obstacleLayers = 1u << s.wallLayer;
    return surface->Build() ? surface : nullptr;
  }

  game::MazeSceneObjects objects;  // before the fixture: its builder fills it
  SceneFixture fixture;
};

inline std::vector<const game::Tile*> Raw(const std::vector<engine::Ref<game::Tile>>& list) {
  std::vector<const game::Tile*> out;
  for (const auto& t : list) out.push_back(t.get());
  return out;
}

}  // namespace hexcape::testing
