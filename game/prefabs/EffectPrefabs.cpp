/*
 * Turns the emitters described in the effect data into particle systems. AddEffect does this both
 * for the registered effect templates and for templates that carry an effect of their own. It and
 * HasEffect look names up in the one table that Effects() loads.
 */
#include "game/prefabs/EffectPrefabs.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/render/Material.hpp"
#include "game/data/EffectData.hpp"
#include "game/prefabs/PrefabParts.hpp"

namespace game {

namespace {

// The shipped effects, loaded on first use; throws the DataError of a bad file.
const EffectData& Effects() {
  // If loading throws, the static stays uninitialised and the next call tries again. Once loaded,
  // the table is kept for the rest of the run, even if EffectDataPath() changes.
  static const EffectData data = LoadEffectData(EffectDataPath());
  return data;
}

engine::MaterialRef ParticleMaterial(const EmitterData& e) {
  engine::Material m;
  m.name = e.glow ? "ParticleGlow" : "Particle";
  m.color = e.particles.color;
  m.transparent = true;
  m.unlit = e.glow;
  // Glowing particles emit 80% of their colour: red 1.0 and green 0.5 give 0.8 and 0.4.
  if (e.glow) m.emission = engine::Vec3(e.particles.color) * 0.8f;
  return std::make_shared<const engine::Material>(m);
}

}  // namespace

void AddEffect(engine::GameObject& root, const char* name) {
  const auto it = Effects().effects.find(name);
  if (it == Effects().effects.end()) {
    engine::Log::Error("{}: no effect named '{}'", EffectDataPath(), name);
    return;
  }
  for (std::size_t i = 0; i < it->second.size(); ++i) {
    const EmitterData& e = it->second[i];
    const std::string child = "Emitter" + std::to_string(i);
    engine::GameObject& holder = i == 0 ? root : Child(root, child.c_str());
    auto& ps = holder.AddComponent<engine::ParticleSystem>(e.particles);
    ps.material = ParticleMaterial(e);
  }
}

bool HasEffect(const char* name) {
  return Effects().effects.count(name) != 0;
}

void RegisterEffectPrefabs() {
  for (const char* name : kEffectNames) {
    // The builder keeps the bare pointer, so the strings of kEffectNames must outlive the
    // template.
    engine::PrefabCatalogue::Register(name,
                                      [name](engine::GameObject& root) { AddEffect(root, name); });
  }
}

}  // namespace game
