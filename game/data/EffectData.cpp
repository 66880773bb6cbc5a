/*
 * Turns the effects JSON into a map from effect name to its list of emitters. LoadEffectData walks
 * the entries in the file, ReadEmitter converts each emitter, and Range reads its low and high
 * pairs. Names outside kEffectNames are kept too; the required ones are checked once the walk is
 * done.
 */
#include "game/data/EffectData.hpp"

#include <fmt/format.h>

#include "engine/core/DataReader.hpp"
#include "game/data/AssetFolder.hpp"

namespace game {

namespace {

using engine::DataReader;
using engine::Vec2;

constexpr unsigned kAnyColour = engine::kColourHex | engine::kColourHexAlpha | engine::kColourList;

// [low, high], both within min..max and low <= high.
Vec2 Range(const DataReader& v, float min, float max) {
  const std::string expected =
      "a range [low, high] with " + fmt::format("{} <= low <= high <= {}", min, max);
  const Vec2 r = v.Vector2(expected);
  // Together the three comparisons keep both ends within min..max. Equal ends pass, so [2, 2]
  // gives a fixed value, while [3, 2] fails the middle test.
  v.Check(r.x >= min && r.x <= r.y && r.y <= max, expected);
  return r;
}

EmitterData ReadEmitter(const DataReader& e) {
  e.Object("an emitter object");
  e.OnlyFields({"color", "glow", "playOnAwake", "looping", "duration", "burst", "rate", "lifetime", "speed",
                "size", "endSize", "gravity", "drag", "shape", "radius", "coneAngle",
                "maxParticles"});
  EmitterData out;
  engine::ParticleSettings& p = out.particles;
  p.color = e["color"].Colour(kAnyColour, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  p.burstCount = e["burst"].Int(0, 1000, "a particle count from 0 to 1000");
  p.rateOverTime = e["rate"].Number(0, 1000, "particles per second from 0 to 1000");
  // With both at 0 the emitter would never produce a particle. Either one alone is enough, so the
  // error is raised on the emitter and not on one of the two fields.
  e.Check(p.burstCount > 0 || p.rateOverTime > 0, "an emitter with a burst or a rate above 0");
  p.lifetime = Range(e["lifetime"], 0.01f, 10);
  p.speed = Range(e["speed"], 0, 50);
  p.size = Range(e["size"], 0.001f, 5);
  // The fields from here on are optional. An absent one keeps the default of its struct, except
  // for playOnAwake and maxParticles, whose defaults are set here.
  if (e.Has("glow")) out.glow = e["glow"].Bool();
  p.playOnAwake = true;
  if (e.Has("playOnAwake")) p.playOnAwake = e["playOnAwake"].Bool();
  if (e.Has("looping")) p.looping = e["looping"].Bool();
  if (e.Has("duration")) p.duration = e["duration"].Number(0.01f, 60, "seconds from 0.01 to 60");
  if (e.Has("endSize")) p.endSizeFactor = e["endSize"].Number(0, 10, "a factor from 0 to 10");
  if (e.Has("gravity")) p.gravity = e["gravity"].Number(-50, 50, "a number from -50 to 50");
  if (e.Has("drag")) p.drag = e["drag"].Number(0, 20, "a number from 0 to 20");
  if (e.Has("shape")) {
    using Shape = engine::ParticleSettings::Shape;
    p.shape = e["shape"].Enum<Shape>(
        {{"Sphere", Shape::Sphere}, {"Hemisphere", Shape::Hemisphere}, {"Cone", Shape::Cone}});
  }
  if (e.Has("radius")) p.shapeRadius = e["radius"].Number(0, 10, "a radius from 0 to 10");
  if (e.Has("coneAngle")) p.coneAngle = e["coneAngle"].Number(0, 90, "degrees from 0 to 90");
  // The cap used when the file gives none. At 100 particles per second living 2 seconds, about 200
  // are alive at once and fit; at 200 per second about 400 would be, so such an emitter needs its
  // own maxParticles.
  p.maxParticles = 256;
  if (e.Has("maxParticles"))
    p.maxParticles = e["maxParticles"].Int(1, 4096, "a particle count from 1 to 4096");
  return out;
}

}  // namespace

std::string EffectDataPath() {
  return DataPath("effects/effects.json");
}

EffectData LoadEffectData(const std::string& path) {
  const engine::DataFile file = engine::DataFile::Open(path);
  const DataReader root = file.Root("a JSON object of named effects");
  EffectData d;
  for (const auto& [name, list] : root.Entries("a JSON object of named effects")) {
    // The entry is created before its emitters are read. The reference stays good while the list
    // grows, and if an emitter throws, the whole of d is dropped with it.
    std::vector<EmitterData>& emitters = d.effects[name];
    for (const DataReader& e : list.Items(1, "a non-empty list of emitters"))
      emitters.push_back(ReadEmitter(e));
  }
  // An empty list has already been refused above, so finding the name in the map is enough to know
  // it has an emitter.
  for (const char* name : kEffectNames)
    root[name].Check(d.effects.count(name) > 0, "a non-empty list of emitters");
  return d;
}

}  // namespace game
