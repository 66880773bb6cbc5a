// The steps the generated level (LevelController) and the hand-made arena
// (Level) take alike: random draws of rooms and templates, where an entity
// stands in a room, the rating, the first detection's reactions and the
// hostage counter.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
class Scene;
class Transform;
struct Prefab;
}  // namespace engine

namespace game {

class HostageMovementController;
class PlayerController;
class Tile;

using TileList = std::vector<engine::Ref<Tile>>;
using TemplateList = std::vector<const engine::Prefab*>;

// A random index below `n`; 0 when `n` is 0.
int RandomIndex(std::size_t n);
// A random template of `list`; none when the list is empty.
const engine::Prefab* DrawTemplate(const TemplateList& list);

// Where an entity stands in `tile`: its entrance spot or its spawn point
// (the room itself where the room has none).
const engine::Transform& SpawnPoint(const Tile& tile, bool entrance);
// An instance of `prefab` at the room's spawn point, facing as it faces.
engine::GameObject& SpawnOn(engine::Scene& scene, const engine::Prefab& prefab, const Tile& tile);

// Removes the first occurrence of `tile` from `list`; absence is no error.
void RemoveTile(TileList& list, const Tile* tile);
// Takes the room at a random index out of `list` and returns it; none when
// the list is empty.
Tile* TakeRandomTile(TileList& list);

// Star rating 0 to 3 for `rescued` of `hostages` (3 when there are none).
int LevelRating(int rescued, float hostages);

// The first detection reaches the player and then each hostage, freed or not.
void AlertCharacters(PlayerController* player,
                     const std::vector<engine::Ref<HostageMovementController>>& hostages);
// The hostage counter shows `rescued` of `total`.
void ShowRescues(int rescued, int total);

}  // namespace game
