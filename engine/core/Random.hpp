// The one shared random generator. Unseeded (seeded from the system) in
// play; Seed(n) makes a run repeatable for tests, the bot and bug reports.
#pragma once

#include <cstdint>

#include "engine/core/Math.hpp"

namespace engine {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  // Seeds from the system's entropy source.
  static void SeedFromSystem();
  // The seed the generator last started from (given, or drawn from the
  // system); it does not move as numbers are drawn. Lets a part derive
  // values of its own that follow the run's seed without drawing any.
  static std::uint64_t seed();

  // Integer in [a, b): never b; a when a == b. With b < a, in (b, a].
  static int Range(int a, int b);
  // Float between a and b, both ends included.
  static float Range(float a, float b);
  // Value in [0, 1], both ends included.
  static float Value();
  // Point inside (or on) the unit circle / sphere.
  static Vec2 InsideUnitCircle();
  static Vec3 InsideUnitSphere();
  // Point on the unit sphere.
  static Vec3 OnUnitSphere();

  // 32 raw random bits.
  static std::uint32_t Next();
};

}  // namespace engine
