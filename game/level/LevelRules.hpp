// LevelRules: what the characters and the session ask of the level being
// played, whichever builds it: the generated maze's LevelController or a
// hand-made arena's Level. The first detection of the player, the rescues,
// the rooms wandering guards walk to, the camera rig, the entrance and exit,
// and the figures the session needs at the start and the end. The level of
// the current scene registers itself as `current` at creation.
#pragma once

#include <string>

#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
}

namespace game {

class CameraRig;
class HostageMovementController;
class Tile;
struct LevelSettings;

class LevelRules {
 public:
  // The level of the current scene; reads none once its object is gone.
  static inline engine::Ref<LevelRules> current;

  virtual ~LevelRules() = default;

  // Session: the level's settings and the worn costume, once, at start-up.
  virtual void Init(const LevelSettings& p_levelSettings, int p_skinIndex) = 0;
  // Everything is placed: the player stands at the entrance.
  virtual bool populated() const = 0;
  // The hostages to free, for the counter.
  virtual int HostageCount() const = 0;
  // Star rating 0 to 3: the share of hostages rescued.
  virtual int CalculateLevelRating() const = 0;
  virtual int NumberOfSkins() const = 0;
  virtual std::string CostumeName(int p_index) const = 0;
  // A won level moves the session on to the next numbered level.
  virtual bool AdvancesProgression() const = 0;

  // Characters.
  virtual CameraRig* Camera() const = 0;
  virtual Tile* Entrance() const = 0;
  virtual Tile* Exit() const = 0;
  // Where a freed hostage runs instead of after the player (none: the player).
  virtual engine::GameObject* HostageGoal() const = 0;
  // The first detection's reactions, once per level; `p_enemy` noticed.
  virtual void PlayerDetected(engine::GameObject& p_enemy) = 0;
  virtual void NPCRescued(HostageMovementController& _npc) = 0;
  // Reserves a random free room for a wandering guard (none when none is left).
  virtual Tile* GetRandomAvailableTile() = 0;
  virtual void FreeUnavailableTile(Tile& _tile) = 0;
};

}  // namespace game
