/*
 * Keeps the room lists of a generated level, fills the level with characters, pickups and props,
 * and runs its shared events. Rooms are registered first, then the designer's values and the level
 * settings come in, and Init schedules Populate half a second later. Separate lists say where
 * guards, other entities and props may still go and where guards may wander; each spawner draws a
 * room from its own list and strikes it from the others it must block. During play the first
 * detection raises the alarm, and rescues are counted until the exit arrow appears.
 */
#include "game/level/LevelController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "game/data/LevelData.hpp"
#include "game/level/ExitArrow.hpp"
#include "game/level/LevelViews.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

namespace {

constexpr float kPopulationDelay = 0.5f;  // seconds after Init

// The room at `index` of `list`, or none (two error lines) when the index
// lies outside it.
Tile* TileAt(const std::vector<engine::Ref<Tile>>& list, int index, const char* name) {
  // An empty list fails this test for every index, so the spawner gets none and skips that entity.
  if (index >= 0 && index < int(list.size())) return list[std::size_t(index)].get();
  engine::Log::Error("Index {} is out of range of {} ({} rooms)", index, name, list.size());
  engine::Log::Error("Tried to spawn an entity on a invalid position");
  return nullptr;
}

// Props hang under the room's `_propHolder` when it has one, otherwise under the room itself.
engine::Transform& SpawnHolder(const Tile& tile) {
  return tile._propHolder ? tile._propHolder->transform() : tile.transform();
}

}  // namespace

void LevelController::Awake() {
  if (!levelSingleton) levelSingleton = this;
  // Whichever rules object wakes first, this one or a Level, holds `current`.
  if (!current) current = engine::Ref<LevelRules>(this, this);
}

void LevelController::ExpectRooms(std::size_t count) {
  // Reserves on top of the present size, so adding `count` rooms does not make these lists grow
  // step by step. They are the three that AddRoom fills.
  for (auto* list : {&_tilesWithoutProps, &_tilesWithoutEntities, &_wanderableTiles}) {
    list->reserve(list->size() + count);
  }
}

// `_tilesWithoutEnemies` is left out on purpose of the lists' roles: guards start in rooms given
// to AddExpandedRoom.
void LevelController::AddRoom(Tile& room) {
  _tilesWithoutProps.emplace_back(room);
  _tilesWithoutEntities.emplace_back(room);
  _wanderableTiles.emplace_back(room);
}

void LevelController::SetEntrance(Tile& room) {
  _currentEntrance = room;
  SetAside(room);
}

void LevelController::SetExit(Tile& room) {
  _currentExit = room;
  SetAside(room);
}

// Keeps hostages, pickups, props and wandering guards off the entrance and exit. Call it after
// AddRoom for the same room, since a later AddRoom would list the room again.
void LevelController::SetAside(Tile& room) {
  RemoveTile(_tilesWithoutEntities, &room);
  RemoveTile(_tilesWithoutProps, &room);
  RemoveTile(_wanderableTiles, &room);
}

void LevelController::EraseRooms(const std::unordered_set<const Tile*>& erased) {
  // One pass each, keeping the lists' order; erased rooms stay among the props.
  for (auto* list : {&_tilesWithoutEntities, &_tilesWithoutEnemies, &_wanderableTiles}) {
    std::erase_if(*list, [&](const engine::Ref<Tile>& t) { return erased.count(t.get()) != 0; });
  }
}

void LevelController::AddExpandedRoom(Tile& room) {
  _tilesWithoutEnemies.emplace_back(room);
}

// Must come before Init: Init may replace the guard and pickup templates with the level's own
// pools, and a later call here would undo that.
void LevelController::SetDesignerValues(const LevelData& data) {
  _playerPrefab = data.playerPrefabs;
  _npcPrefabs = data.npcPrefabs;
  _enemyPrefabs = data.enemyPrefabs;
  _powerUpPrefabs = data.powerUpPrefabs;
  _cornerProps = data.cornerProps;
  _exitArrowPrefab = data.exitArrowPrefab;
  NPCIndependency = data.NPCIndependency;
  _maximumPropsPerTile = data.maximumPropsPerTile;
}

void LevelController::Init(const LevelSettings& p_levelSettings, int p_skinIndex) {
  currentLevelSettings = p_levelSettings;
  _npcsPerLevel = float(p_levelSettings.npcAmount);
  if (p_levelSettings.randomizeEnemies) {
    _enemiesPerLevel = float(p_levelSettings.rndEnemyAmount);
    // An empty pool keeps the designer's templates.
    if (!p_levelSettings.rndEnemyPool.empty()) _enemyPrefabs = p_levelSettings.rndEnemyPool;
  }
  if (p_levelSettings.randomizePowerUps) {
    _powerUpsPerLevel = float(p_levelSettings.rndPowerUpAmount);
    if (!p_levelSettings.rndPowerUpPool.empty()) _powerUpPrefabs = p_levelSettings.rndPowerUpPool;
  }
  // Works only if SetExit has already run; without an exit the boss setting has no effect here.
  if (p_levelSettings.bossLevel && _currentExit) _currentExit->SetBossExit();
  // Only the costume index travels with the call; Populate reads `currentLevelSettings` when the
  // delay ends.
  Invoke(kPopulationDelay, [this, p_skinIndex] { Populate(p_skinIndex); });
}

void LevelController::Populate(int p_skinIndex) {
  if (auto* surface = GetComponentInChildren<engine::NavMeshSurface>()) surface->Build();
  SetupPlayer(p_skinIndex);
  // Guards go first and take their rooms from the later spawners. If 10 rooms are in both the
  // guard and entity lists, 3 guards leave 7 for hostages, and 2 hostages leave 5 for pickups.
  SetupEnemies(currentLevelSettings.randomizeEnemies, currentLevelSettings.enemyPreset);
  SetupNPCs();
  SetupPowerUps(currentLevelSettings.randomizePowerUps, currentLevelSettings.powerUpPreset);
  SpawnProps();
  engine::Log::Info("Level populated: {} player, {} guards, {} hostages, {} pickups, {} props",
                    player ? 1 : 0, _spawned.guards, _spawned.hostages, _spawned.pickups,
                    _spawned.props);
  _populated = true;
}

void LevelController::SetupPlayer(int p_skinIndex) {
  // Without a template or an entrance there is no player and no exit arrow, but the rest of the
  // level is still populated.
  if (_playerPrefab.empty() || !_currentEntrance) return;
  // An unknown costume falls back to the first template.
  if (p_skinIndex < 0 || p_skinIndex >= NumberOfSkins()) p_skinIndex = 0;
  engine::GameObject& body =
      scene().Instantiate(*_playerPrefab[std::size_t(p_skinIndex)],
                          SpawnPoint(*_currentEntrance, true).position(), engine::Quat(1, 0, 0, 0));
  player = body.GetComponent<PlayerController>();
  if (CameraRig* rig = cameraController.get()) rig->Init(body);
  if (!_exitArrowPrefab) return;
  // Made a child of the player's body, so it moves with the player.
  engine::GameObject& arrow = scene().Instantiate(*_exitArrowPrefab, &body.transform());
  _exitArrow = arrow;
  if (auto* exitArrow = arrow.GetComponent<ExitArrow>(); exitArrow && _currentExit) {
    engine::Transform* exit = _currentExit->transform().Find("Exit");
    // Without an "Exit" child the arrow has no target and does not turn.
    exitArrow->SetTarget(exit ? &exit->gameObject() : nullptr);
  }
  // Hidden until NPCRescued counts the last hostage.
  arrow.SetActive(false);
}

void LevelController::SetupEnemies(bool p_randomizeEnemies,
                                   const std::vector<EntityPreset>& p_enemies) {
  if (p_randomizeEnemies) {
    for (int i = 0; float(i) < _enemiesPerLevel; ++i) SpawnEnemy(nullptr);
    return;
  }
  // A preset without a template still spawns: SpawnEnemy draws a random one when given none.
  for (const EntityPreset& preset : p_enemies)
    for (int i = 0; i < preset.entityAmount; ++i) SpawnEnemy(preset.entityPrefab);
}

void LevelController::SpawnEnemy(const engine::Prefab* p_enemyPrefab) {
  const int index = RandomIndex(_tilesWithoutEnemies.size());
  if (!p_enemyPrefab) p_enemyPrefab = DrawTemplate(_enemyPrefabs);
  Tile* tile = TileAt(_tilesWithoutEnemies, index, "_tilesWithoutEnemies");
  if (!tile) return;
  if (p_enemyPrefab) {
    SpawnOn(scene(), *p_enemyPrefab, *tile);
    ++_spawned.guards;
  }
  // The room leaves all three lists, so no hostage or pickup shares it, and it is not handed out
  // as a wandering goal unless someone frees it.
  RemoveTile(_wanderableTiles, tile);
  RemoveTile(_tilesWithoutEntities, tile);
  RemoveTile(_tilesWithoutEnemies, tile);
}

void LevelController::SetupNPCs() {
  for (int i = 0; float(i) < _npcsPerLevel; ++i) SpawnNPCs();
}

void LevelController::SpawnNPCs() {
  const engine::Prefab* prefab = DrawTemplate(_npcPrefabs);
  const int index = RandomIndex(_tilesWithoutEntities.size());
  Tile* tile = TileAt(_tilesWithoutEntities, index, "_tilesWithoutEntities");
  if (!tile) return;
  if (prefab) {
    engine::GameObject& hostage = scene().Instantiate(*prefab);
    hostage.transform().SetPosition(SpawnPoint(*tile, false).position());
    if (auto* npc = hostage.GetComponent<HostageMovementController>()) _npcs.emplace_back(*npc);
    ++_spawned.hostages;
  }
  // The room stays in `_wanderableTiles`, so guards may still walk to a hostage's room.
  RemoveTile(_tilesWithoutEnemies, tile);
  RemoveTile(_tilesWithoutEntities, tile);
}

void LevelController::SetupPowerUps(bool p_randomizePowerUps,
                                    const std::vector<EntityPreset>& p_powerUps) {
  if (p_randomizePowerUps) {
    for (int i = 0; float(i) < _powerUpsPerLevel; ++i) SpawnPowerUp(nullptr);
    return;
  }
  for (const EntityPreset& preset : p_powerUps)
    for (int i = 0; i < preset.entityAmount; ++i) SpawnPowerUp(preset.entityPrefab);
}

void LevelController::SpawnPowerUp(const engine::Prefab* p_powerUpPrefab) {
  const int index = RandomIndex(_tilesWithoutEntities.size());
  if (!p_powerUpPrefab) p_powerUpPrefab = DrawTemplate(_powerUpPrefabs);
  Tile* tile = TileAt(_tilesWithoutEntities, index, "_tilesWithoutEntities");
  if (!tile) return;
  if (p_powerUpPrefab) {
    SpawnOn(scene(), *p_powerUpPrefab, *tile).SetName(p_powerUpPrefab->name);
    ++_spawned.pickups;
  }
  // As with hostages, no other entity starts here, but guards may wander in.
  RemoveTile(_tilesWithoutEnemies, tile);
  RemoveTile(_tilesWithoutEntities, tile);
}

void LevelController::SpawnProps() {
  for (const auto& ref : _tilesWithoutProps) {
    Tile* tile = ref.get();
    if (!tile) continue;
    // The first prop's turn is a multiple of 60 degrees, either way round, so rooms differ while
    // props keep to the six directions.
    float angle = 60.0f * float(engine::Random::Range(0, 6));
    if (engine::Random::Value() <= 0.5f) angle = -angle;
    engine::Transform& holder = SpawnHolder(*tile);
    // Each prop turns 60 degrees further: from -120, three props stand at -120, -60 and 0. A
    // seventh would land on the first.
    for (int i = 0; float(i) < _maximumPropsPerTile; ++i) {
      const engine::Prefab* prefab = DrawTemplate(_cornerProps);
      if (!prefab) continue;
      scene()
          .Instantiate(*prefab, &holder)
          .transform()
          .Rotate(engine::vec3::up, angle + 60.0f * float(i));
      ++_spawned.props;
    }
  }
}

void LevelController::PlayerDetected(engine::GameObject& p_enemy) {
  // Only the first report counts, so the camera is given the guard that saw the player first.
  if (_playerDetected) return;
  SetAlarm();
  OnAlarm.Invoke();
  if (CameraRig* rig = cameraController.get()) rig->GetDetected(p_enemy);
  AlertCharacters(player.get(), _npcs);
  _playerDetected = true;
}

void LevelController::SetAlarm() {
  if (!_grid) return;
  // Goes over the grid rather than the spawn lists, which have lost the rooms already taken or set
  // aside.
  const TileArray& tiles = _grid->allTiles;
  // Cells without a room are skipped.
  for (int i = 0; i < tiles.columns(); ++i)
    for (int j = 0; j < tiles.rows(); ++j)
      if (Tile* t = tiles(i, j)) t->SetAlarm();
}

void LevelController::NPCRescued(HostageMovementController& _npc) {
  _rescuedNpcs.emplace_back(_npc);
  ++RescuedNPCs;
  ShowRescues(RescuedNPCs, currentLevelSettings.npcAmount);
  // True on the last rescue only: with 3 hostages the first two leave the arrow hidden and the
  // third shows it.
  if (RescuedNPCs == currentLevelSettings.npcAmount)
    if (engine::GameObject* arrow = _exitArrow.get()) arrow->SetActive(true);
  // Raised after the count and the arrow are updated, so listeners see the new state.
  OnNpcRescued.Invoke();
}

int LevelController::CalculateLevelRating() const {
  return LevelRating(RescuedNPCs, _npcsPerLevel);
}

std::string LevelController::CostumeName(int p_index) const {
  if (p_index < 0 || p_index >= NumberOfSkins() || !_playerPrefab[std::size_t(p_index)]) return {};
  return _playerPrefab[std::size_t(p_index)]->name;
}

// Gives a goal only when the designer's switch is on and an exit is set; otherwise none.
engine::GameObject* LevelController::HostageGoal() const {
  return NPCIndependency && _currentExit ? &_currentExit->gameObject() : nullptr;
}

void LevelController::BeginBossFight() {
  if (CameraRig* rig = cameraController.get()) rig->SetBossCamera();
  OnBossFight.Invoke();
}

Tile* LevelController::GetRandomAvailableTile() {
  // The room is out of the list until FreeUnavailableTile returns it, so two guards do not reserve
  // the same one.
  return TakeRandomTile(_wanderableTiles);
}

void LevelController::FreeUnavailableTile(Tile& _tile) {
  // No check for a duplicate: return a room once for each time it was taken.
  _wanderableTiles.emplace_back(_tile);
}

}  // namespace game
