// Designer data of the boss fight (data/npc/boss.json): the boss's spin,
// strike pace, body, damaging volumes, trigger volumes and effects, and the
// arena the boss add-on lays out at the exit room. Positions of the boss's
// volumes are in the boss's frame (+z its forward); the arena's in the exit
// add-on's frame (+x out through the exit door), the trigger tile's and the
// exit's from the arena's middle. A bad file throws DataError with one line
// naming the file, the field and what was expected.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace game {

struct BossVolume {
  engine::Vec3 center{0, 0, 0};
  engine::Vec3 size{1, 1, 1};  // units, each greater than 0
};

struct BossTrigger {
  bool melee = false;  // true: provokes a smash, else an attack strike
  BossVolume volume;
};

struct BossArenaData {
  engine::Vec3 center{5, 0, 0};  // the boss's spot
  float floorRadius = 3;         // corner radius of the twelve-sided floor
  float wallRadius = 3;          // the walls' ring, to their middle
  int walls = 16;                // segments of the whole ring, before the gaps
  float wallHeight = 0.75f;
  float wallThickness = 0.2f;
  float gap = 20;  // degrees either side of the way in (-x) and the way out (+x)
  BossVolume triggerTile;
  engine::Vec3 exit{2.5f, 0, 0};  // where the exit add-on (dock, finish, boat) stands
};

struct BossData {
  std::string look = "Boss";  // a look of data/art.json
  std::string animator;       // relative to data/
  float rotateSpeed = 0;      // degrees per second; the sign is the first direction
  float attackRate = 1;       // seconds, at least 1: the longest pause between timed strikes
  float bodyRadius = 0.5f, bodyHeight = 2;
  BossVolume attack;  // the attack strike's "Damage" box
  engine::Vec3 smashCenter{0, 0.5f, 0};
  float smashRadius = 1.5f;  // the smash's "Damage" sphere
  std::vector<BossTrigger> triggers;
  std::string attackFX, smashFX, expression, wallBreakFX;  // effect and template names
  BossArenaData arena;
};

std::string BossDataPath();
BossData LoadBossData(const std::string& path);
// The shipped data, loaded once.
const BossData& DefaultBossData();

}  // namespace game
