// Designer data of the guards and hostages (data/npc/npc.json): each kind,
// named after its look in data/art.json, with its shared configuration, its
// senses and its kind's own values. A bad file throws DataError with one
// line naming the file, the field and what was expected.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/NPCConfigurations.hpp"

namespace game {

struct SensorData {
  std::int32_t coneOfVisionSize = 0;  // half-angle, degrees
  float proximityDetectionRadius = 0;
  float eyeHeight = 1;
  std::uint32_t losLayers = 0;
  std::uint32_t targetableLayers = 0;
};

struct NpcKindData {
  NPCConfigurations configuration;
  SensorData sensor;
  // Guards.
  EnemyMovementController::EnemyMovementType enemyMovementType =
      EnemyMovementController::EnemyMovementType::Static;
  float rotateSpeed = 0;
  float wanderWaitingTime = 0;
  float waitingTimeAfterSlam = 0;
  engine::Vec3 smashCenter{0, 0.5f, 0};
  engine::Vec3 smashSize{1, 1, 1};
  std::string deathFX, slamFX;  // effect names
  // Hostages.
  std::string chainBreakFX;
};

struct NpcData {
  std::string animator;  // relative to data/
  std::uint32_t groundLayers = 0;
  float groundLevel = 1.1f;
  float aboveGroundLevel = 2;
  float agentRadius = 0.3f;
  // Layer pairs that never meet: an NPC's body and the rooms' floor volumes.
  std::vector<std::pair<int, int>> ignoreLayerPairs;
  std::map<std::string, NpcKindData> guards, hostages;

  // The kind named `look`, or none.
  const NpcKindData* Guard(const std::string& look) const;
  const NpcKindData* Hostage(const std::string& look) const;
};

std::string NpcDataPath();
NpcData LoadNpcData(const std::string& path);
// The shipped data, loaded once.
const NpcData& DefaultNpcData();

}  // namespace game
