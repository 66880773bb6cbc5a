// Tile: one hexagonal room of the maze, with six sides in direction order
// (0 up-right, 1 right, 2 down-right, 3 down-left, 4 left, 5 up-left), a
// floor and the named points where the level puts things.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class MeshRenderer;
struct Prefab;
}  // namespace engine

namespace game {

class Side;

class Tile : public engine::Component {
 public:
  // (column, row), whole numbers; set by the grid.
  engine::Vec2 coord{0, 0};
  bool isExpanded = false;
  // Designer: exactly six, in direction order.
  std::vector<engine::Ref<Side>> _sides;
  // Designer: named points.
  engine::Ref<engine::GameObject> _npcSpawn;
  engine::Ref<engine::GameObject> _entranceAddonSpot;
  engine::Ref<engine::GameObject> _exitAddonSpot;
  engine::Ref<engine::GameObject> _propHolder;
  // Designer: add-on templates (the boss add-on may be absent).
  const engine::Prefab* _entranceAddon = nullptr;
  const engine::Prefab* _exitAddon = nullptr;
  const engine::Prefab* _bossAddon = nullptr;
  bool isMainPath = false;
  // Designer: the floor; slots 0 base, 1 surface.
  engine::Ref<engine::MeshRenderer> _groundRend;

  // Closes every side that is not a door.
  void SetupWallsInitially();
  // Opens side `p_sideIndex` and records it as a door (once).
  void OpenSide(int p_sideIndex);
  // Opens a random number of the remaining walls.
  void RandomizeExtraDoors();
  void SetAsEntrance();
  void SetAsExit();
  // Swaps the exit add-on for the boss add-on.
  void SetBossExit();
  // Lights the alarm on every remaining side.
  void SetAlarm();
  // Arena levels: may remove the room (never the entrance or exit).
  void RandomizeTile(float _chance);
  // Arena levels: opens or closes each side that is not a door at random.
  void RandomizeSides(float _chance);

  bool isEntrance() const { return _isEntrance; }
  bool isExit() const { return _isExit; }
  // Side indices opened through OpenSide, in opening order; the others.
  const std::vector<int>& doors() const { return _doors; }
  const std::vector<int>& walls() const { return _walls; }
  Side* side(int k) const;

 protected:
  void Awake() override;

 private:
  void OpenClosedTiles();
  void GetColorScheme();

  bool _isEntrance = false;
  bool _isExit = false;
  std::vector<int> _doors;
  std::vector<int> _walls;
  engine::Ref<Side> _entranceSide;
  engine::Ref<Side> _exitSide;
  engine::Subscription gridIsDone_;
};

}  // namespace game
