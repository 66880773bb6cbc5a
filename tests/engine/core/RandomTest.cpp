/*
 * Draws many values from the generator and checks the bounds, coverage and repeatability of what
 * comes out. The functions are static and share one state, so a Seed() in one test also fixes what
 * later tests draw.
 */
#include "engine/core/Random.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using engine::Random;

TEST(Random, IntegerRangesExcludeTheUpperEnd) {
  struct Case {
    int a, b, lo, hi;
  };
  // Equal ends give that value, and reversed ends still exclude the second: 5 to 2 draws 3, 4 or
  // 5.
  for (const Case& c : std::vector<Case>{{0, 6, 0, 5}, {-3, 2, -3, 1}, {4, 5, 4, 4}, {7, 7, 7, 7}, {5, 2, 3, 5}}) {
    std::set<int> seen;
    // 2000 draws for at most six values make a missed one practically impossible.
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(c.a, c.b);
      ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
      ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << "every value is drawn, " << c.a << ".." << c.b;
  }
}

TEST(Random, ExtremeIntegerRangesDoNotOverflow) {
  for (int i = 0; i < 1000; ++i) {
    // The span is 2^32 - 1, too wide for an int, so a plain b - a would overflow.
    const int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(Random, ValuesLieInTheClosedUnitInterval) {
  // Each starts at the opposite end, so the first draws pull them apart into the real extremes.
  float lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
}

TEST(Random, FloatRangesIncludeBothEnds) {
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  for (int i = 0; i < 10000; ++i) {
    const float v = Random::Range(-1.0f, 3.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 3.0f);
  }
}

TEST(Random, SeedingRepeatsTheSequence) {
  Random::Seed(42);
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 8; ++i) first.push_back(Random::Next());
  Random::Seed(42);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::Next(), first[i]);
  EXPECT_EQ(Random::seed(), 42u) << "drawing leaves the seed";
  Random::Seed(43);
  EXPECT_NE(Random::Next(), first[0]);
  EXPECT_EQ(Random::seed(), 43u);
}

TEST(Random, UnitShapesStayInside) {
  for (int i = 0; i < 1000; ++i) {
    ASSERT_LE(glm::length(Random::InsideUnitCircle()), 1.0001f);
    ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0001f);
    ASSERT_NEAR(glm::length(Random::OnUnitSphere()), 1.0f, 1e-4f);
  }
}

}  // namespace
