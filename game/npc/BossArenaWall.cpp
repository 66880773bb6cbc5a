/*
 * Breaks a wall when a "Damage" volume enters its trigger, playing an effect and telling
 * listeners.
 */
#include "game/npc/BossArenaWall.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider.hpp"

namespace game {

void BossArenaWall::OnTriggerEnter(engine::Collider& other) {
  // A wall already breaking ignores the other volumes of the same strike.
  if (gameObject().destroying() || !other.gameObject().CompareTag("Damage")) return;
  const engine::GameObject* center = _center.get();
  // The effect is optional: without a prefab or centre the wall still breaks.
  if (wallBreakFXPrefab && center) {
    const engine::Transform& at = center->transform();
    engine::GameObject& fx = scene().Instantiate(*wallBreakFXPrefab, at.position(), at.rotation());
    scene().Destroy(fx, kEffectLife);
  }
  // Sent before the wall is destroyed, while its position can still be read.
  ArenaWallBroken.Invoke(transform().position());
  scene().Destroy(gameObject());
}

}  // namespace game
