// A designer-made level: maze size, hostages, guards, power-ups, boss arena.
// Loaded from data/levels/*.json; read-only at run time and shareable by
// many levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {
struct Prefab;
}

namespace game {

struct EntityPreset {
  const engine::Prefab* entityPrefab = nullptr;  // the guard or power-up to place
  std::int32_t entityAmount = 0;                 // copies to place; 0 or less places none
};

// A maze board's sides, in tiles (the level's gridSize, hexcape-maze's --size).
inline constexpr int kMinGridSide = 2;
inline constexpr int kMaxGridSide = 200;

struct LevelSettings {
  std::string name;             // the asset's file name without ".json"; the log's and export's name
  engine::Vec2 gridSize{0, 0};  // x rows, y columns (entrance to exit), whole, kMinGridSide..kMaxGridSide
  std::int32_t npcAmount = 0;   // hostages placed; the rescue total
  bool randomizeEnemies = false;
  std::int32_t rndEnemyAmount = 0;                  // guards when randomizeEnemies
  std::vector<const engine::Prefab*> rndEnemyPool;  // empty: the level controller's guard list
  std::vector<EntityPreset> enemyPreset;            // the exact guards otherwise
  bool randomizePowerUps = false;
  std::int32_t rndPowerUpAmount = 0;                  // power-ups when randomizePowerUps
  std::vector<const engine::Prefab*> rndPowerUpPool;  // empty: the level controller's power-up list
  std::vector<EntityPreset> powerUpPreset;            // the exact power-ups otherwise
  bool bossLevel = false;                             // the exit carries the boss arena
};

// How many guards and power-ups the level places when every one finds a room.
long long GuardCount(const LevelSettings& s);
long long PowerUpCount(const LevelSettings& s);

}  // namespace game
