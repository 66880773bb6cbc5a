// Low-poly models of the boss fight, registered in engine::MeshCatalogue by
// name and sized by the arena's designer data: "BossArenaFloor" (slots:
// stone, inlay; a twelve-sided slab, top at y = 0), "BossArenaWall" (slots:
// stone, spikes; one segment centred on its origin, along x), "BossBridge"
// (planks from the exit door to the arena, along +x), "BossTriggerPad"
// (slots: plate, glow), and the strike telegraphs "BossAttackZone" (a flat
// strip, x from -0.5 to 0.5, z from 0 to 1) and "BossSmashZone" (a flat ring
// of radius 1).
#pragma once

#include <vector>

#include "engine/core/Math.hpp"

namespace game {

struct BossArenaData;

// The arena floor: a twelve-sided slab turned so that flat sides face the
// way in (-x) and the way out (+x), its top at y = 0.
inline constexpr int kArenaFloorSides = 12;
inline constexpr float kArenaFloorTurn = 15;     // degrees
inline constexpr float kArenaFloorDepth = 0.3f;  // units below its top
// The slab's corners, top and bottom, for its collider.
std::vector<engine::Vec3> ArenaFloorHull(float radius);
// Length of one wall segment: the chord of its share of the ring.
float ArenaWallLength(const BossArenaData& arena);

// `bridgeLength`: units from the exit door to the arena's floor.
void RegisterBossModels(const BossArenaData& arena, float bridgeLength);

}  // namespace game
