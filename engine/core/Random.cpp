/*
 * Draws its values from one shared PCG32 generator, which seeds itself from the system on first
 * use. The ranges and shapes are built on Next, so drawing one moves the shared stream, and a
 * given seed repeats the same results only for the same sequence of calls.
 */
#include "engine/core/Random.hpp"

#include <cmath>
#include <random>

namespace engine {

namespace {

// PCG32 (O'Neill): small state, good statistics, same stream on every platform.
struct Pcg32 {
  std::uint64_t state = 0x853c49e6748fea9bULL;
  std::uint64_t inc = 0xda3e39cb94b95bdbULL;

  void Seed(std::uint64_t seed, std::uint64_t stream) {
    state = 0;
    // The increment must be odd for the state to run through all 2^64 values.
    inc = (stream << 1u) | 1u;
    Next();
    state += seed;
    Next();
  }
  std::uint32_t Next() {
    const std::uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns the shift into 0 when rot is 0; shifting a 32-bit value by 32 is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }
};

constexpr std::uint64_t kStream = 0x2545F4914F6CDD1DULL;

std::uint64_t g_seed = 0;  // the generator's last seed

std::uint64_t SystemSeed() {
  std::random_device rd;
  return (std::uint64_t(rd()) << 32) | rd();
}

Pcg32& Generator() {
  static Pcg32 gen = [] {
    Pcg32 g;
    g_seed = SystemSeed();
    g.Seed(g_seed, kStream);
    return g;
  }();
  return gen;
}

// Unbiased integer in [0, range) (Lemire's multiply-and-reject).
std::uint32_t Bounded(std::uint32_t range) {
  Pcg32& g = Generator();
  std::uint64_t m = std::uint64_t(g.Next()) * range;
  auto low = static_cast<std::uint32_t>(m);
  if (low < range) {
    // This is 2^32 mod range, 6 for a range of 10; rejecting lower values of low leaves each
    // result equally likely.
    const std::uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      m = std::uint64_t(g.Next()) * range;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  Generator().Seed(seed, kStream);
  // Set after Generator(), whose first call stores a system seed in g_seed.
  g_seed = seed;
}

void Random::SeedFromSystem() { Seed(SystemSeed()); }

std::uint64_t Random::seed() {
  Generator();  // drawn from the system on first use
  return g_seed;
}

std::uint32_t Random::Next() { return Generator().Next(); }

int Random::Range(int a, int b) {
  if (a == b) return a;
  if (a < b) {
    const auto span = static_cast<std::uint32_t>(std::int64_t(b) - a);
    return static_cast<int>(std::int64_t(a) + Bounded(span));
  }
  const auto span = static_cast<std::uint32_t>(std::int64_t(a) - b);
  // Range(5, 2) has span 3 and gives 5, 4 or 3.
  return static_cast<int>(std::int64_t(a) - Bounded(span));
}

float Random::Value() {
  // 24 bits over 2^24 - 1 steps: 0 and 1 are both reachable, and exact.
  return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float a, float b) {
  const float v = Value();
  // Returned directly because a + (b - a) can round to something other than b.
  if (v >= 1.0f) return b;
  return a + (b - a) * v;
}

Vec2 Random::InsideUnitCircle() {
  const float angle = Range(0.0f, 2 * kPi);
  // The root spreads points evenly by area: a quarter of them fall within half the radius.
  const float r = std::sqrt(Value());
  return {r * std::cos(angle), r * std::sin(angle)};
}

Vec3 Random::OnUnitSphere() {
  const float z = Range(-1.0f, 1.0f);
  const float angle = Range(0.0f, 2 * kPi);
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

Vec3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

}  // namespace engine
