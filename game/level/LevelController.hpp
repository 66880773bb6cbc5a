// LevelController: the keeper of one level's population and level-wide
// rules. It keeps what the maze reports as it is built (it is the grid's
// TileReceiver): the four tile lists and the entrance and exit rooms; Init
// schedules the population, which draws rooms from those lists; during play
// it meets the first detection of the player, the rescues and the boss fight.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/LevelSettings.hpp"
#include "game/level/LevelRules.hpp"
#include "game/level/LevelSteps.hpp"
#include "game/maze/TileReceiver.hpp"

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace game {

class CameraRig;
class Grid;
class HostageMovementController;
class PlayerController;
struct LevelData;

class LevelController : public TileReceiver, public LevelRules {
 public:
  // The level controller of the current scene; reads none once destroyed.
  static inline engine::Ref<LevelController> levelSingleton;
  // Raised after each rescue.
  static inline engine::Event<> OnNpcRescued;
  // Raised by the level's first detection; by the start of the boss fight.
  static inline engine::Event<> OnAlarm, OnBossFight;

  engine::Ref<CameraRig> cameraController;  // designer
  engine::Ref<Grid> _grid;                  // designer
  // Designer: one player template per costume, in unlock order.
  std::vector<const engine::Prefab*> _playerPrefab;
  std::vector<const engine::Prefab*> _npcPrefabs;
  std::vector<const engine::Prefab*> _enemyPrefabs;
  std::vector<const engine::Prefab*> _powerUpPrefabs;
  std::vector<const engine::Prefab*> _cornerProps;
  const engine::Prefab* _exitArrowPrefab = nullptr;
  LevelSettings currentLevelSettings;
  bool NPCIndependency = false;  // designer
  float _npcsPerLevel = 0;
  float _enemiesPerLevel = 0;
  float _powerUpsPerLevel = 0;
  float _maximumPropsPerTile = 0;  // designer

  // Rooms still free of props, of entities and of guards, and rooms a
  // wandering guard may walk to. Filled as the maze is generated: every
  // room but the entrance and the exit; the erased rim rooms stay among the
  // props only; the guard-free rooms are those the expansion reached off
  // the main path.
  std::vector<engine::Ref<Tile>> _tilesWithoutEnemies;
  std::vector<engine::Ref<Tile>> _tilesWithoutEntities;
  std::vector<engine::Ref<Tile>> _tilesWithoutProps;
  std::vector<engine::Ref<Tile>> _wanderableTiles;
  engine::Ref<Tile> _currentEntrance;
  engine::Ref<Tile> _currentExit;
  engine::Ref<PlayerController> player;
  std::vector<engine::Ref<HostageMovementController>> _npcs;
  std::vector<engine::Ref<HostageMovementController>> _rescuedNpcs;
  bool _playerDetected = false;
  int RescuedNPCs = 0;
  engine::Ref<engine::GameObject> _exitArrow;

  // Hands the designer's values of `data` to the fields they fill.
  void SetDesignerValues(const LevelData& data);

  // Keeps the settings and schedules the population 0.5 s later.
  void Init(const LevelSettings& p_levelSettings, int p_skinIndex) override;
  // Star rating 0 to 3: the share of hostages rescued.
  int CalculateLevelRating() const override;
  int NumberOfSkins() const override { return int(_playerPrefab.size()); }
  // The population step has run.
  bool populated() const override { return _populated; }
  std::string CostumeName(int p_index) const override;
  // The first detection's reactions, once per level.
  void PlayerDetected(engine::GameObject& p_enemy) override;
  void NPCRescued(HostageMovementController& _npc) override;
  void BeginBossFight();
  // Reserves and returns a random wanderable room (none when none is left).
  Tile* GetRandomAvailableTile() override;
  void FreeUnavailableTile(Tile& _tile) override;

  // LevelRules.
  int HostageCount() const override { return currentLevelSettings.npcAmount; }
  bool AdvancesProgression() const override { return true; }
  CameraRig* Camera() const override { return cameraController.get(); }
  Tile* Entrance() const override { return _currentEntrance.get(); }
  Tile* Exit() const override { return _currentExit.get(); }
  engine::GameObject* HostageGoal() const override;

  // TileReceiver.
  void ExpectRooms(std::size_t count) override;
  void AddRoom(Tile& room) override;
  void SetEntrance(Tile& room) override;
  void SetExit(Tile& room) override;
  void EraseRooms(const std::unordered_set<const Tile*>& erased) override;
  void AddExpandedRoom(Tile& room) override;

 protected:
  void Awake() override;

 private:
  // Takes the entrance or the exit out of the props, entities and wanderers.
  void SetAside(Tile& room);

  void Populate(int p_skinIndex);
  void SetupPlayer(int p_skinIndex);
  void SetupEnemies(bool p_randomizeEnemies, const std::vector<EntityPreset>& p_enemies);
  void SpawnEnemy(const engine::Prefab* p_enemyPrefab);
  void SetupNPCs();
  void SpawnNPCs();
  void SetupPowerUps(bool p_randomizePowerUps, const std::vector<EntityPreset>& p_powerUps);
  void SpawnPowerUp(const engine::Prefab* p_powerUpPrefab);
  void SpawnProps();
  void SetAlarm();

  // What the population placed, for its log line.
  struct Spawned {
    int guards = 0, hostages = 0, pickups = 0, props = 0;
  } _spawned;
  bool _populated = false;
};

}  // namespace game
