/*
 * Switches one randomly drawn look on per enable.
 */
#include "game/maze/PrefabVariation.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"

namespace game {

void PrefabVariation::OnEnable() {
  if (variations.empty()) return;
  if (engine::GameObject* v =
          variations[engine::Random::Range(0, static_cast<int>(variations.size()))].get()) {
    v->SetActive(true);
  }
}

// The drawn index is not kept, so all looks go off; otherwise two could show after re-enabling.
void PrefabVariation::OnDisable() {
  for (const auto& v : variations) {
    if (v) v->SetActive(false);
  }
}

}  // namespace game
