#include "app/sim/FrameHistogram.hpp"

#include <gtest/gtest.h>

namespace {

using game::FrameHistogram;

TEST(FrameHistogram, PercentilesToAMicrosecondAndExactMeanAndMaximum) {
  FrameHistogram h;
  EXPECT_EQ(h.Percentile(0.5), 0);
  for (int i = 1; i <= 100; ++i) h.Add(0.01f * float(i));  // 0.01 .. 1 ms
  h.Add(120.0f);  // a long frame, past the fine bins
  EXPECT_EQ(h.count(), 101u);
  EXPECT_NEAR(h.Percentile(0.5), 0.51, 0.001);
  EXPECT_NEAR(h.Percentile(0.9), 0.91, 0.001);
  EXPECT_NEAR(h.Percentile(1.0), 120.0, 0.1);
  EXPECT_DOUBLE_EQ(h.max(), 120.0);
  EXPECT_NEAR(h.mean(), (50.5 + 120.0) / 101.0, 1e-4);

  // Through its text and merged: the same figures, twice the frames.
  FrameHistogram back;
  ASSERT_TRUE(FrameHistogram::Parse(h.Text(), back));
  back.Merge(h);
  EXPECT_EQ(back.count(), 202u);
  EXPECT_NEAR(back.Percentile(0.5), h.Percentile(0.5), 1e-9);
  EXPECT_DOUBLE_EQ(back.max(), 120.0);
  EXPECT_NEAR(back.mean(), h.mean(), 1e-9);

  FrameHistogram bad;
  EXPECT_FALSE(FrameHistogram::Parse("3 0x0p+0 0x0p+0\n1 2\n", bad));  // counts short of 3
  EXPECT_FALSE(FrameHistogram::Parse("1 0x0p+0 0x0p+0\n999999999 1\n", bad));
}

}  // namespace
