// NPCConfigurations: the tuning shared by every NPC of one kind (designer
// data, data/npc), and the NPCs' behaviour enumerations.
#pragma once

#include <cstdint>

namespace game {

// How an NPC moves relative to its target.
enum class MovementType : std::int32_t {
  Static = 0,
  Watch = 1,
  MaintainDistance = 2,
  Flee = 3,
  Follow = 4
};

// When an NPC looks for targets.
enum class AggressionType : std::int32_t {
  NeverAggressive = 0,
  AggressiveWhenTriggered = 1,
  AlwaysAggressive = 2,
};

struct NPCConfigurations {
  std::int32_t attack = 0;
  float attackSpeed = 1;  // attacks per second
  std::int32_t maxHealth = 1;
  MovementType movementType = MovementType::Static;
  float walkSpeed = 0;  // before the alarm
  float runSpeed = 0;   // after it
  float turnSpeed = 0;  // rate factor of the smooth turn
  AggressionType aggressionType = AggressionType::NeverAggressive;
  float aggroRange = 0;      // search radius; engages within it
  float engageDistance = 0;  // the attack timer runs within it
  float followDistance = 0;  // closes in until this near
  float evadeDistance = 0;   // flees while the target is nearer
};

}  // namespace game
