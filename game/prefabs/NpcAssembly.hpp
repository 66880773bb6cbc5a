// The guards' and hostages' parts, added to their templates after the body
// (CharacterRig), the tag, the layer and the capsule: the animator, the
// navigation agent, the eye, the sensor, movement and combat with their
// designer values (data/npc, by look name), the expression markers; guards
// get the slam's "Damage" volume (off until a leap) and their sight fan
// sized to their real cone and sight range; hostages get the shackle's
// burst. A look without a record in data/npc is one error line and a body
// without behaviours.
#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace game {

struct NpcData;

// Registers the NPCs' effect templates ("GuardDeath", "SlamDust",
// "ChainBreak"...). Once before the NPC templates are used.
void PrepareNpcAssembly(const NpcData& data);
void AssembleGuard(engine::GameObject& root, const std::string& look, const NpcData& data);
void AssembleHostage(engine::GameObject& root, const std::string& look, const NpcData& data);

}  // namespace game
