// Level: the arena level builder. Placed in a scene whose rooms were laid
// out by hand under four parent nodes (border rooms, candidate entrances,
// candidate exits, inner arena rooms), it turns that fixed layout into a
// varied level by itself at start-up: it picks the entrance and the exit,
// removes border rooms at random, opens and closes the arena rooms' walls at
// random, places hostages, guards and pickups on the rooms left free, builds
// the navigation mesh 0.2 s later, places the player and has the camera rig
// follow it 2 s later. During play it is the scene's LevelRules: wandering
// guards reserve rooms from `_availableTiles`, the first detection alerts the
// player and the hostages (no alarm, no camera cut), rescues are counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/level/LevelRules.hpp"
#include "game/level/LevelSteps.hpp"

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace game {

class PlayerController;

class Level : public engine::Component, public LevelRules {
 public:
  engine::Ref<CameraRig> cameraController;  // found at start among the children
  // Designer: the parents of the border rooms, the candidate entrances and
  // exits, and the inner rooms.
  engine::Ref<engine::GameObject> _borders;
  engine::Ref<engine::GameObject> _entranceBorder;
  engine::Ref<engine::GameObject> _exitBorder;
  engine::Ref<engine::GameObject> _arena;
  // Designer: the templates.
  const engine::Prefab* _playerPrefab = nullptr;
  TemplateList _npcPrefabs;
  TemplateList _enemyPrefabs;
  TemplateList _powerUpPrefabs;
  std::uint32_t _tileLayer = 0;  // designer: the layers of the room floors
  // Filled at start from the four parents, in child order.
  TileList _possibleEntranceTiles;
  TileList _possibleExitTiIles;
  TileList _borderTiles;
  TileList _arenaTiles;
  // Rooms where entities may still be placed, and wandering guards walk to.
  TileList _availableTiles;
  // Designer: how many of each to place (0 or less: none).
  int _npcsPerLevel = 0;
  int _enemiesPerLevel = 0;
  int _powerUpsPerLevel = 0;
  float _chanceOfOpenDoorsOnTheMiddle = 0;  // 0 to 1: an arena wall opens
  float _chanceOfMissingBorderTiles = 0;    // 0 to 1: a border room goes
  engine::Ref<Tile> _currentEntrance;
  engine::Ref<Tile> _currentExit;
  std::vector<engine::Ref<HostageMovementController>> _npcs;
  engine::Ref<PlayerController> _player;
  bool _playerDetected = false;
  // Designer: the player's templates, one per costume in unlock order; the
  // session's worn costume replaces `_playerPrefab` when Init comes first.
  TemplateList _skinPrefabs;
  int RescuedNPCs = 0;

  // The first detection's reactions: the player's, then each hostage's; once.
  void PlayerDetected();
  // Reserves a random available room; none (one error line) when none is left.
  Tile* GetRandomAvailableTile() override;
  void FreeUnavailableTile(Tile& _tile) override;
  // The room whose floor lies under `_where` (a ray 10 units down on
  // `_tileLayer`); elsewhere a reserved random available room, or none.
  Tile* GetTheTileBelowThisPosition(engine::Vec3 _where);

  // LevelRules.
  void Init(const LevelSettings& p_levelSettings, int p_skinIndex) override;
  bool populated() const override { return _navigationBuilt && _player; }
  int HostageCount() const override { return _npcsPerLevel > 0 ? _npcsPerLevel : 0; }
  int CalculateLevelRating() const override;
  int NumberOfSkins() const override { return int(_skinPrefabs.size()); }
  std::string CostumeName(int p_index) const override;
  bool AdvancesProgression() const override { return false; }
  CameraRig* Camera() const override { return cameraController.get(); }
  Tile* Entrance() const override { return _currentEntrance.get(); }
  Tile* Exit() const override { return _currentExit.get(); }
  engine::GameObject* HostageGoal() const override { return nullptr; }
  void PlayerDetected(engine::GameObject& p_enemy) override;
  void NPCRescued(HostageMovementController& _npc) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void FillLists();
  void ChooseEntranceAndExit();
  void RandomizeRooms();
  void PlaceEntities();
  void PlacePlayer();
  // One entity of `templates` on a random available room, which it takes;
  // nothing (one error line naming `what`) when no room is left.
  struct Spawned {
    engine::GameObject* object = nullptr;
    const engine::Prefab* prefab = nullptr;
  };
  Spawned SpawnEntity(const TemplateList& templates, const char* what);

  // Rooms left once the border rooms were drawn, for the log.
  int ActiveRooms() const;

  int _guardsPlaced = 0;
  int _pickupsPlaced = 0;
  bool _navigationBuilt = false;
  bool _reportedNoRoom = false;  // the reservation's error line, once until a room is freed
};

}  // namespace game
