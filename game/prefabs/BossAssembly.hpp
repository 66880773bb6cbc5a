// The boss fight's template "BossArena", registered in
// engine::PrefabCatalogue from data/npc/boss.json: the exit room's boss
// add-on. Out through the exit door a bridge leads to a twelve-sided arena
// ringed by breakable walls (BossArenaWall, the maze's "WallBreakFX"),
// with the trigger tile (BossTile) in the way in, the boss (BossController,
// the "Boss" look, data/anim/Boss.json) in the middle with its "Damage"
// volumes ("AttackVolume", a box ahead; "SmashVolume", a sphere round it),
// its trigger volumes (TriggerDetector), its effects ("AttackFX",
// "SmashFX", "Expression") and its strike telegraphs (BossTelegraph), and
// past the way out the maze's exit ("MazeExit": dock, finish, boat).
#pragma once

namespace game {

struct BossData;

// Registers the template and the boss's effects and models from the shipped
// data, or from `data`. Throws a DataError naming data/npc/boss.json when
// the look is not a boss look of data/art.json, the animator lacks the
// boss's parameters, or an effect is unknown.
void RegisterBossPrefabs();
void RegisterBossPrefabs(const BossData& data);

}  // namespace game
