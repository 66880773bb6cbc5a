// ParticleSystem: bursts and loops of small sprites (dust, splashes, debris,
// lamp glows, pickup effects). Simulated in game time on the CPU, headless
// too, with its own random stream so that effects never change the game's
// random draws. The renderer draws `particles()` with `material`. A system
// that is not playing costs nothing per frame: the scene's RenderWorld lists
// and advances only live systems that emit or still show particles.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Material.hpp"

namespace engine {

struct ParticleSettings {
  enum class Shape { Sphere, Hemisphere, Cone };
  float duration = 1.0f;          // seconds of emission per cycle
  bool looping = false;           // emits cycle after cycle until stopped
  bool playOnAwake = false;       // starts playing when the object wakes
  int burstCount = 0;             // particles emitted at the start of each cycle
  float rateOverTime = 0;         // particles per second while emitting
  Vec2 lifetime{0.6f, 1.0f};      // seconds, drawn between x and y
  Vec2 speed{1.0f, 2.0f};         // units per second, drawn between x and y
  Vec2 size{0.1f, 0.2f};          // units, drawn between x and y
  float endSizeFactor = 0.0f;     // size at the end of life, times the start size
  Vec4 color{1, 1, 1, 1};         // start colour; the renderer fades alpha out
  float gravity = 0;              // units per second squared, downward
  float drag = 0;                 // fraction of speed lost per second
  Shape shape = Shape::Sphere;
  float shapeRadius = 0.1f;       // emission volume radius, units
  float coneAngle = 25;           // degrees, for Cone (around local +y)
  int maxParticles = 256;
};

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position;  // world space
    Vec3 velocity;
    Vec4 color;
    float size;
    float startSize;
    float age;
    float lifetime;
  };

  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSettings s) : settings(s) {}

  ParticleSettings settings;
  // The particle renderer's material; nullptr draws settings.color.
  MaterialRef material;

  // Starts (or restarts) emission; particles still alive stay.
  void Play();
  // Stops emitting; live particles fade out unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  // Emitting, or still showing particles of the last emission.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the simulation by `dt` seconds (the RenderWorld does this each
  // frame from the one the system starts in, after Update, while it is live
  // and playing).
  void Simulate(float dt);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override { ticking_ = true; }
  void OnDisable() override;

 private:
  friend class RenderWorld;
  int renderSlot_ = -1;  // place in the scene's RenderWorld list
  bool ticking_ = false;  // started: the RenderWorld advances it
  void Emit(int count);
  float Next01();
  // Joins or leaves the RenderWorld list as the system starts or ends playing.
  void Relist();

  std::vector<Particle> particles_;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  std::uint32_t rng_ = 0;
};

}  // namespace engine
