/*
 * Keeps a room's record of doors and walls and applies the level's later changes to it. Awake
 * closes the sides, lists them all as walls and subscribes to Grid::GridIsDone; OpenSide then
 * moves indices from _walls to _doors, and the event opens the rooms that still have no recorded
 * door. The entrance, the exit and RandomizeSides open sides directly, so those two lists do not
 * reflect them.
 */
#include "game/maze/Tile.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/maze/ColorRandomizer.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Side.hpp"

namespace game {

void Tile::Awake() {
  SetupWallsInitially();
  _walls.reserve(_sides.size());
  _doors.reserve(_sides.size());
  for (int k = 0; k < static_cast<int>(_sides.size()); ++k) _walls.push_back(k);
  gridIsDone_ = Grid::GridIsDone.Subscribe([this] { OpenClosedTiles(); });
  // The exit lies in the last column and the entrance in column 0, so their outer sides are right
  // (1) and left (4).
  _exitSide = _sides.at(1);
  _entranceSide = _sides.at(4);
  GetColorScheme();
}

void Tile::SetupWallsInitially() {
  for (const auto& s : _sides) {
    if (!s->IsDoor()) s->Close();
  }
}

Side* Tile::side(int k) const {
  return _sides.at(k).get();
}

void Tile::OpenSide(int p_sideIndex) {
  Side& s = *_sides.at(p_sideIndex);
  if (s.IsDoor()) return;
  s.Open();
  _doors.push_back(p_sideIndex);
  auto it = std::find(_walls.begin(), _walls.end(), p_sideIndex);
  if (it != _walls.end()) _walls.erase(it);
}

// The upper bound is exclusive: with 4 walls, n is 0 to 3 and at least one stays listed. The size
// is read again each turn because OpenSide shortens the list.
void Tile::RandomizeExtraDoors() {
  const int n = engine::Random::Range(0, static_cast<int>(_walls.size()));
  for (int i = 0; i < n; ++i) {
    const int k = engine::Random::Range(0, static_cast<int>(_walls.size()));
    OpenSide(_walls[k]);
  }
}

void Tile::SetAsEntrance() {
  _isEntrance = true;
  _entranceSide->Open();
  if (_entranceAddon) scene().Instantiate(*_entranceAddon, &_entranceAddonSpot->transform());
}

void Tile::SetAsExit() {
  _isExit = true;
  _exitSide->Open();
  if (_exitAddon) scene().Instantiate(*_exitAddon, &_exitAddonSpot->transform());
}

// Call after SetAsExit, whose add-on is the spot's first child. Without a boss add-on the old one
// is still removed.
void Tile::SetBossExit() {
  engine::Transform& spot = _exitAddonSpot->transform();
  if (spot.childCount() == 0) {
    engine::Log::Error("Room {} has no exit add-on to replace", gameObject().name());
    return;
  }
  engine::GameObject& old = spot.GetChild(0).gameObject();
  scene().Destroy(old);
  if (_bossAddon) scene().Instantiate(*_bossAddon, &spot);
}

void Tile::SetAlarm() {
  for (const auto& s : _sides) {
    if (Side* side = s.get(); side && !side->gameObject().destroying()) side->SetAlarm();
  }
}

void Tile::OpenClosedTiles() {
  if (!_doors.empty()) return;
  for (int k = 0; k < 6; ++k) OpenSide(k);
}

void Tile::GetColorScheme() {
  ColorRandomizer* colors = ColorRandomizer::colorRandomizerSingleton.get();
  if (!colors || !_groundRend) return;
  // Slots past the second, if the model has any, are left empty.
  engine::MaterialList list{colors->currentTileColorScheme.tileBase,
                            colors->currentTileColorScheme.tileFloor};
  for (std::size_t i = list.size(); i < _groundRend->materials().size(); ++i)
    list.push_back(nullptr);
  _groundRend->SetMaterials(std::move(list));
}

void Tile::RandomizeTile(float _chance) {
  if (_isEntrance || _isExit) return;
  if (engine::Random::Value() <= _chance) {
    if (_groundRend) {
      if (auto* floor = _groundRend->gameObject().GetComponent<engine::Collider>())
        floor->SetEnabled(false);
    }
    gameObject().SetActive(false);
  }
}

// Open sets the side's door flag, so a later call skips the sides opened here and redraws only the
// rest.
void Tile::RandomizeSides(float _chance) {
  for (const auto& s : _sides) {
    if (s->IsDoor()) continue;
    if (engine::Random::Value() <= _chance) {
      s->Open();
    } else {
      s->Close();
    }
  }
}

}  // namespace game
