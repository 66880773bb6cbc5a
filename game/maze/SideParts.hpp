// The parts a template hands a Side (see Side::AttachWalls and
// Side::AttachDoorWall).
#pragma once

#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
class MeshRenderer;
struct Prefab;
}  // namespace engine

namespace game {

// The two wall holders (the template shows the plain one; a layout-only
// side has neither), the point where a break's debris appears, and the
// templates that build each wall's contents into its holder when it first
// shows (null: the template built that wall itself and attaches its
// renderers at once, or there is no holder).
struct SideWalls {
  engine::Ref<engine::GameObject> plainWall;
  engine::Ref<engine::GameObject> doorWall;
  engine::Ref<engine::GameObject> center;
  const engine::Prefab* plainWallContent = nullptr;
  const engine::Prefab* doorWallContent = nullptr;
};

// The door wall's renderers: the frame (the plain wall's slots: 0 top,
// 1 main, 2 base), the two leaves and their bars (one slot each).
struct DoorParts {
  engine::Ref<engine::MeshRenderer> frame;
  engine::Ref<engine::MeshRenderer> leftLeaf;
  engine::Ref<engine::MeshRenderer> rightLeaf;
  engine::Ref<engine::MeshRenderer> leftBar;
  engine::Ref<engine::MeshRenderer> rightBar;
};

}  // namespace game
