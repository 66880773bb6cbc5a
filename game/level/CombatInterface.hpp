// CombatInterface: what every combatant (the player, each guard and hostage)
// offers the others. Guards choose and follow their target through it; the
// player and the NPCs implement it on their combat components.
#pragma once

#include <cstdint>

#include "engine/core/Component.hpp"

namespace game {

class CombatInterface : public engine::Component {
 public:
  virtual bool IsDead() = 0;
  virtual bool IsAggro() = 0;
  // The combatant's own scene object.
  virtual engine::GameObject& GetTransform() = 0;
  // Lowers health by `amount`; may kill. `source` may be none.
  virtual void Damage(std::int32_t amount, CombatInterface* source) = 0;
  // Raises health by `amount`, at most to the maximum.
  virtual void Heal(std::int32_t amount) = 0;
  virtual std::int32_t GetAttackValue() = 0;
};

}  // namespace game
