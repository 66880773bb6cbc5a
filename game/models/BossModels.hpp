// Low-poly models of the boss fight, registered in engine::MeshCatalogue by
// name and sized by the arena's designer data: "BossArenaFloor" (slots:
// stone, inlay; a twelve-sided slab, top at y = 0), "BossArenaWall" (slots:
// stone, spikes; one segment centred on its origin, along x), "BossBridge"
// (planks from the exit door to the arena, along +x), "BossTriggerPad"
// (slots: plate, glow), and the strike telegraphs "BossAttackZone" (a flat
// strip, x from -0.5 to 0.5, z from 0 to 1) and "BossSmashZone" (a flat ring
// of radius 1).
#pragma once

namespace game {

struct BossArenaData;

// `bridgeLength`: units from the exit door to the arena's floor.
void RegisterBossModels(const BossArenaData& arena, float bridgeLength);

}  // namespace game
