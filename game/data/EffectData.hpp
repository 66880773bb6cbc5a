// Designer values of the effect templates (data/effects/effects.json): for
// each effect, one or more particle emitters with their colour, counts,
// sizes and motion. Every effect EffectPrefabs registers must be present. A
// bad file throws DataError with one line naming the file and the field.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/ParticleSystem.hpp"

namespace game {

// An emitter's settings; playOnAwake is true unless the file says false.
struct EmitterData {
  engine::ParticleSettings particles;
  bool glow = false;  // the particles give off their own light
};

struct EffectData {
  // By effect name; each list holds at least one emitter.
  std::map<std::string, std::vector<EmitterData>, std::less<>> effects;
};

// The effects the file must define.
inline constexpr const char* kEffectNames[] = {"RunDust",     "WaterSplash",  "MoneyBurst",
                                               "PowerOut",    "PowerUpBurst", "SwiftnessTrail",
                                               "SoakerSpray", "TrailSparks",  "TrailBubbles"};

std::string EffectDataPath();
EffectData LoadEffectData(const std::string& path);

}  // namespace game
