// BossArenaWall: one breakable wall of the boss arena. A "Damage" volume
// that reaches its trigger breaks it for the level: the wall-break effect
// where `_center` stands, removed 2 s later, and the wall gone.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace game {

class BossArenaWall : public engine::Component {
 public:
  static constexpr float kEffectLife = 2.0f;
  // An arena wall breaks, where it stood.
  static inline engine::Event<engine::Vec3> ArenaWallBroken;

  engine::Ref<engine::GameObject> _center;            // designer: where the effect stands
  const engine::Prefab* wallBreakFXPrefab = nullptr;  // designer

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
