/*
 * Turns a hand-laid arena into a playable level in one pass at Start, then answers the characters'
 * requests during play. The rooms under the four parents go into lists, and those still active
 * after the random draws go into `_availableTiles`. Placing an entity takes a room out of that
 * list, and the same list later serves room reservations, so placement and wandering share one
 * stock. The navigation mesh and the camera follow are delayed calls, so the level is not
 * populated the moment Start returns.
 */
#include "game/level/Level.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/physics/Physics.hpp"
#include "game/level/LevelController.hpp"
#include "game/level/LevelViews.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

namespace {

constexpr float kNavigationDelay = 0.2f;  // seconds after the start
constexpr float kFollowDelay = 2.0f;      // seconds after the start
constexpr float kTileRayLength = 10.0f;

// The rooms of the children of `parent`, in child order.
void AppendRooms(const engine::GameObject* parent, TileList& out) {
  // An unset parent adds nothing, so its list stays empty.
  if (!parent) return;
  const engine::Transform& t = parent->transform();
  // Direct children only; a child without a Tile is passed over.
  for (int i = 0; i < t.childCount(); ++i)
    if (Tile* tile = t.GetChild(i).gameObject().GetComponent<Tile>()) out.emplace_back(*tile);
}

// A random room of `list`, or none when it is empty.
Tile* DrawRoom(const TileList& list) {
  return list.empty() ? nullptr : list[std::size_t(RandomIndex(list.size()))].get();
}

}  // namespace

void Level::Awake() {
  // The first rules object to wake keeps `current`; a later one does not replace it.
  if (!current) current = engine::Ref<LevelRules>(this, this);
}

// An index outside the costume list, or a call made once `_player` is set, leaves `_playerPrefab`
// as it is.
void Level::Init(const LevelSettings& /*p_levelSettings*/, int p_skinIndex) {
  // The arena's own counts stand; the session only says what the player wears.
  if (p_skinIndex >= 0 && p_skinIndex < NumberOfSkins() && !_player)
    _playerPrefab = _skinPrefabs[std::size_t(p_skinIndex)];
}

void Level::Start() {
  cameraController = GetComponentInChildren<CameraRig>(true);
  // The order matters: the choice and the draws need filled lists, and PlaceEntities needs the
  // `_availableTiles` that RandomizeRooms fills.
  FillLists();
  ChooseEntranceAndExit();
  RandomizeRooms();
  PlaceEntities();
  Invoke(kNavigationDelay, [this] {
    if (auto* surface = GetComponentInChildren<engine::NavMeshSurface>(true)) surface->Build();
    // populated() stays false until this is set, even though the player is placed earlier, in
    // Start itself.
    _navigationBuilt = true;
  });
  PlacePlayer();
  engine::Log::Info("Arena populated: {} player, {} guards, {} hostages, {} pickups on {} rooms",
                    _player ? 1 : 0, _guardsPlaced, _npcs.size(), _pickupsPlaced, ActiveRooms());
}

// Counts active rooms over all four lists, so entrance and exit candidates are included although
// no entity is placed on them.
int Level::ActiveRooms() const {
  int n = 0;
  for (const TileList* list :
       {&_borderTiles, &_possibleEntranceTiles, &_possibleExitTiIles, &_arenaTiles})
    for (const auto& t : *list)
      if (t && t->gameObject().activeSelf()) ++n;
  return n;
}

void Level::FillLists() {
  AppendRooms(_entranceBorder.get(), _possibleEntranceTiles);
  AppendRooms(_exitBorder.get(), _possibleExitTiIles);
  AppendRooms(_borders.get(), _borderTiles);
  AppendRooms(_arena.get(), _arenaTiles);
}

void Level::ChooseEntranceAndExit() {
  _currentEntrance = DrawRoom(_possibleEntranceTiles);
  if (Tile* entrance = _currentEntrance.get()) entrance->SetAsEntrance();
  _currentExit = DrawRoom(_possibleExitTiIles);
  if (Tile* exit = _currentExit.get()) exit->SetAsExit();
  // One line covers both cases; with both rooms missing it names the entrance.
  if (!_currentEntrance || !_currentExit)
    engine::Log::Error("Level '{}': no candidate {} room to choose", gameObject().name(),
                       _currentEntrance ? "exit" : "entrance");
}

void Level::RandomizeRooms() {
  for (const auto& ref : _borderTiles) {
    Tile* tile = ref.get();
    if (!tile) continue;
    tile->RandomizeTile(_chanceOfMissingBorderTiles);
    // Checked after the draw, which can switch the room off; an inactive room must not receive an
    // entity.
    if (tile->gameObject().activeSelf()) _availableTiles.emplace_back(*tile);
  }
  // Candidates go through the same draw but are not added to `_availableTiles`, so no hostage,
  // guard or pickup starts on them.
  for (const TileList* list : {&_possibleEntranceTiles, &_possibleExitTiIles})
    for (const auto& ref : *list)
      if (Tile* tile = ref.get()) tile->RandomizeTile(_chanceOfMissingBorderTiles);
  for (const auto& ref : _arenaTiles) {
    Tile* tile = ref.get();
    if (!tile) continue;
    tile->RandomizeSides(_chanceOfOpenDoorsOnTheMiddle);
    if (tile->gameObject().activeSelf()) _availableTiles.emplace_back(*tile);
  }
}

void Level::PlaceEntities() {
  // Hostages choose first, then guards, then pickups, so pickups are the first to go short. With 5
  // free rooms and counts of 2, 2 and 3, one pickup is placed and two error lines are logged.
  for (int i = 0; i < _npcsPerLevel; ++i) {
    engine::GameObject* hostage = SpawnEntity(_npcPrefabs, "a hostage").object;
    // Only objects with this component enter `_npcs`, the list that is alerted on detection and
    // counted in the log.
    if (auto* npc = hostage ? hostage->GetComponent<HostageMovementController>() : nullptr)
      _npcs.emplace_back(*npc);
  }
  for (int i = 0; i < _enemiesPerLevel; ++i)
    if (SpawnEntity(_enemyPrefabs, "a guard").object) ++_guardsPlaced;
  for (int i = 0; i < _powerUpsPerLevel; ++i) {
    // A pickup is known by its template's exact name.
    if (auto spawned = SpawnEntity(_powerUpPrefabs, "a pickup"); spawned.object) {
      spawned.object->SetName(spawned.prefab->name);
      ++_pickupsPlaced;
    }
  }
}

Level::Spawned Level::SpawnEntity(const TemplateList& templates, const char* what) {
  const engine::Prefab* prefab = DrawTemplate(templates);
  if (_availableTiles.empty()) {
    engine::Log::Error("Level '{}': no free room left for {}", gameObject().name(), what);
    return {};
  }
  const std::size_t index = std::size_t(RandomIndex(_availableTiles.size()));
  Tile* tile = _availableTiles[index].get();
  // Returns before the erase, so a missing template does not use up a room.
  if (!prefab || !tile) return {};
  engine::GameObject& entity = SpawnOn(scene(), *prefab, *tile);
  // The index is still valid here because nothing between the draw and this line changes the list.
  _availableTiles.erase(_availableTiles.begin() + std::ptrdiff_t(index));
  return {&entity, prefab};
}

void Level::PlacePlayer() {
  if (!_playerPrefab || !_currentEntrance) {
    engine::Log::Error("Level '{}': no {} for the player", gameObject().name(),
                       _playerPrefab ? "entrance" : "template");
    return;
  }
  engine::GameObject& body = scene().Instantiate(
      *_playerPrefab, SpawnPoint(*_currentEntrance, true).position(), engine::Quat(1, 0, 0, 0));
  _player = body.GetComponent<PlayerController>();
  // Held as a Ref because the player may be gone when the delay ends; the callback then does
  // nothing.
  const engine::Ref<engine::GameObject> followed(body);
  Invoke(kFollowDelay, [this, followed] {
    CameraRig* rig = cameraController.get();
    engine::GameObject* target = followed.get();
    if (!rig || !target) return;
    // The game's rig: its menu, results and boss cameras learn the player too.
    rig->Init(*target);
    rig->SetFollowTarget(target);
  });
}

void Level::PlayerDetected(engine::GameObject& /*p_enemy*/) {
  PlayerDetected();
}

void Level::PlayerDetected() {
  // Later detections stop here, so the characters react once per level.
  if (_playerDetected) return;
  AlertCharacters(_player.get(), _npcs);
  _playerDetected = true;
}

void Level::NPCRescued(HostageMovementController& /*_npc*/) {
  ++RescuedNPCs;
  // The total shown is the designer's count, not the number of hostages that found a room.
  ShowRescues(RescuedNPCs, HostageCount());
  LevelController::OnNpcRescued.Invoke();
}

int Level::CalculateLevelRating() const {
  return LevelRating(RescuedNPCs, float(HostageCount()));
}

std::string Level::CostumeName(int p_index) const {
  if (p_index < 0 || p_index >= NumberOfSkins() || !_skinPrefabs[std::size_t(p_index)]) return {};
  return _skinPrefabs[std::size_t(p_index)]->name;
}

Tile* Level::GetRandomAvailableTile() {
  if (Tile* tile = TakeRandomTile(_availableTiles)) return tile;
  // Repeated requests on an empty list log a single line; FreeUnavailableTile arms it again.
  if (!_reportedNoRoom)
    engine::Log::Error("Level '{}': no free room left to reserve", gameObject().name());
  _reportedNoRoom = true;
  return nullptr;
}

void Level::FreeUnavailableTile(Tile& _tile) {
  // Appends without looking for a duplicate, so give a room back once per reservation; a room
  // listed twice could be handed out twice.
  _availableTiles.emplace_back(_tile);
  _reportedNoRoom = false;
}

Tile* Level::GetTheTileBelowThisPosition(engine::Vec3 _where) {
  const auto hit =
      engine::Physics::Raycast(scene(), _where, -engine::vec3::up, kTileRayLength, _tileLayer);
  // A room found by the ray is returned without being reserved, unlike the fallback below, which
  // takes one out of `_availableTiles`.
  if (hit && hit->gameObject && hit->gameObject->CompareTag("Tile"))
    if (Tile* tile = hit->gameObject->GetComponentInParent<Tile>()) return tile;
  return GetRandomAvailableTile();
}

}  // namespace game
