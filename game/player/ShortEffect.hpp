// Short-lived effects of the player's behaviours: a copy of an effect
// template at a point, removed a couple of seconds later.
#pragma once

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"

namespace game {

inline constexpr float kShortEffectLifetime = 2.0f;  // seconds

// A copy of `fx` at `position` with the template's own rotation; none for
// no template.
inline void SpawnShortEffect(engine::Scene& scene, const engine::Prefab* fx,
                             engine::Vec3 position) {
  if (!fx) return;
  engine::GameObject& o = scene.Instantiate(*fx);
  o.transform().SetPosition(position);
  scene.Destroy(o, kShortEffectLifetime);
}

}  // namespace game
