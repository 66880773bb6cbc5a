/*
 * Emits and ages small sprites on the CPU. Play and Simulate create particles through Emit, which
 * draws its random values from Next01, and Simulate moves, fades and erases them. Relist keeps
 * membership of the RenderWorld list in step with isPlaying, so it runs after a change to the
 * emission flag or the particles made outside Simulate; RenderWorld checks again after each step.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/RenderWorld.hpp"

namespace engine {

float ParticleSystem::Next01() {
  // xorshift32: a private stream, seeded per system.
  if (rng_ == 0) rng_ = static_cast<std::uint32_t>(instanceId() * 2654435761u) | 1u;
  // Zero would map to itself for ever, hence the odd seed above.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result runs from 0 to 1, both included.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777215.0f);
}

void ParticleSystem::Awake() {
  if (settings.playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  Relist();
}

void ParticleSystem::OnDisable() {
  if (renderSlot_ < 0) return;
  // Particles and emission state are kept, so enabling the system again resumes it.
  if (auto* world = scene().FindSystem<RenderWorld>()) world->Remove(*this);
}

void ParticleSystem::Relist() {
  const bool listed = renderSlot_ >= 0;
  const bool wanted = isActiveAndEnabled() && isPlaying();
  if (wanted && !listed) {
    scene().GetSystem<RenderWorld>().Add(*this);
  } else if (!wanted && listed) {
    if (auto* world = scene().FindSystem<RenderWorld>()) world->Remove(*this);
  }
}

void ParticleSystem::Play() {
  emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  Emit(settings.burstCount);
  Relist();
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
  Relist();
}

void ParticleSystem::Clear() {
  particles_.clear();
  Relist();
}

void ParticleSystem::Emit(int count) {
  const Transform& t = transform();
  const Vec3 origin = t.position();
  const Quat rot = t.rotation();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings.maxParticles; ++i) {
    Vec3 dir;
    switch (settings.shape) {
      case ParticleSettings::Shape::Cone: {
        // The square root spreads directions evenly instead of crowding the axis: a draw of 0.25
        // at 25 degrees gives 12.5.
        const float a = settings.coneAngle * kDeg2Rad * std::sqrt(Next01());
        const float phi = Next01() * 2 * kPi;
        dir = Vec3(std::sin(a) * std::cos(phi), std::cos(a), std::sin(a) * std::sin(phi));
        break;
      }
      default: {
        const float z = Next01() * 2 - 1;
        const float phi = Next01() * 2 * kPi;
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = Vec3(r * std::cos(phi), z, r * std::sin(phi));
        if (settings.shape == ParticleSettings::Shape::Hemisphere) dir.y = std::abs(dir.y);
      }
    }
    dir = rot * dir;
    Particle p;
    p.position = origin + dir * settings.shapeRadius * Next01();
    p.velocity = dir * (settings.speed.x + (settings.speed.y - settings.speed.x) * Next01());
    p.color = settings.color;
    p.startSize = p.size = settings.size.x + (settings.size.y - settings.size.x) * Next01();
    p.age = 0;
    // The floor keeps the division by lifetime in Simulate finite.
    p.lifetime = std::max(0.01f, settings.lifetime.x + (settings.lifetime.y - settings.lifetime.x) * Next01());
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= settings.gravity * dt;
    // Clamped so that strong drag stops a particle rather than reversing it.
    p.velocity *= std::max(0.0f, 1 - settings.drag * dt);
    p.position += p.velocity * dt;
    const float life = std::min(1.0f, p.age / p.lifetime);
    p.size = p.startSize * (1 + (settings.endSizeFactor - 1) * life);
    p.color.w = settings.color.w * (1 - life * life);
  }
  // Erasing before emitting frees room under maxParticles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!emitting_) return;
  cycleTime_ += dt;
  emitDebt_ += settings.rateOverTime * dt;
  // Whole particles are emitted and the fraction carried over: 10 per second at 0.05 s steps emits
  // one every second step.
  const int n = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(n);
  Emit(n);
  if (cycleTime_ >= settings.duration) {
    if (settings.looping) {
      cycleTime_ -= settings.duration;
      Emit(settings.burstCount);
    } else {
      emitting_ = false;
    }
  }
}

}  // namespace engine
