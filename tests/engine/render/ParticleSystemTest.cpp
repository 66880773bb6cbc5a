/*
 * Steps a particle system through a scene's frames and checks when it emits and when it counts as
 * playing. One case is a timed burst, the other a loop that must draw nothing from the shared
 * engine::Random stream.
 */
#include "engine/render/ParticleSystem.hpp"

#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::ParticleSettings;
using engine::ParticleSystem;
using hexcape::testing::SceneFixture;

TEST(ParticleSystem, ABurstPlaysUntilItsLastParticleDies) {
  SceneFixture f;
  ParticleSettings s;
  s.burstCount = 12;
  s.duration = 0.2f;
  s.lifetime = {0.5f, 0.5f};
  auto& fx = f.scene().CreateObject("Splash").AddComponent<ParticleSystem>(s);
  EXPECT_FALSE(fx.isPlaying());
  fx.Play();
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_EQ(fx.particles().size(), 12u);
  // 0.3 s is past the 0.2 s of emission but short of the 0.5 s lifetime; another 0.3 s passes
  // both.
  f.Seconds(0.3f);
  EXPECT_FALSE(fx.isEmitting());
  EXPECT_TRUE(fx.isPlaying()) << "particles still alive";
  f.Seconds(0.3f);
  EXPECT_FALSE(fx.isPlaying());
}

TEST(ParticleSystem, ALoopEmitsUntilStoppedAndKeepsTheGameRandomStreamUntouched) {
  SceneFixture f;
  ParticleSettings s;
  s.looping = true;
  s.playOnAwake = true;
  s.rateOverTime = 60;
  s.maxParticles = 1000;
  engine::Random::Seed(5);
  // The first number after seed 5, compared below once the loop has run from the same seed.
  const std::uint32_t expected = engine::Random::Next();
  engine::Random::Seed(5);
  auto& fx = f.scene().CreateObject("Lamp").AddComponent<ParticleSystem>(s);
  f.Seconds(3);
  EXPECT_TRUE(fx.isEmitting());
  EXPECT_GT(fx.particles().size(), 30u);
  EXPECT_EQ(engine::Random::Next(), expected);
  fx.Stop(true);
  EXPECT_FALSE(fx.isPlaying());
}

}  // namespace
