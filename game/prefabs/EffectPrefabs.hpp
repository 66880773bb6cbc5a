// The effect templates, registered in engine::PrefabCatalogue from the
// designer values of data/effects/effects.json: "RunDust" (looping puffs at
// the feet), "WaterSplash" (a splash burst), "MoneyBurst" (coins and
// sparkles), "PowerOut" (a puff when a power-up ends), "PowerUpBurst" (a
// bright burst when one starts), "SwiftnessTrail" (particles left behind
// while the parent moves: they live in world space). The first emitter of an
// effect sits on the root, the others on children "Emitter1", "Emitter2"...
// Each emitter plays on awake unless its data says otherwise: "PowerOut"
// waits on the player to be played when a power-up ends.
#pragma once

#include "engine/core/Math.hpp"

namespace engine {
class GameObject;
}

namespace game {

struct EffectData;

void RegisterEffectPrefabs();
// Adds the emitters of effect `name` to `root` (nothing, with an error line,
// for an unknown effect). Used by templates that carry an effect of their own.
void AddEffect(engine::GameObject& root, const char* name);
// Whether data/effects defines the effect `name`.
bool HasEffect(const char* name);

}  // namespace game
