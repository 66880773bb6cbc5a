// Short-lived effects of the player's behaviours: a copy of an effect
// template at a point, removed a couple of seconds later.
#pragma once

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"

namespace game {

inline constexpr float kShortEffectLifetime = 2.0f;  // seconds

// A copy of `fx` at `position`, unturned (effect templates build their own
// turns below the root); none for no template. Placed as it is created, so
// that a burst played on awake starts there.
inline void SpawnShortEffect(engine::Scene& scene, const engine::Prefab* fx,
                             engine::Vec3 position) {
  if (!fx) return;
  engine::GameObject& o = scene.Instantiate(*fx, position, engine::QuatIdentity());
  scene.Destroy(o, kShortEffectLifetime);
}

}  // namespace game
