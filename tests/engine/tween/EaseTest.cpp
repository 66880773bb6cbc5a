/*
 * Samples the easing curves at chosen times and checks their shared rules: exact ends, clamping
 * outside 0 to 1, and symmetry within a family. Names are turned into text and parsed back. Loops
 * run to kEaseCount, so the enum values have to be consecutive from 0.
 */
#include "engine/tween/Ease.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Ease;

TEST(Ease, EveryCurveHitsItsEndPointsExactly) {
  for (int i = 0; i < engine::kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(engine::EaseName(e)));
    EXPECT_EQ(engine::Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(engine::Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(engine::Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(engine::Evaluate(e, 2.0f), 1.0f);
    // Continuous near both ends.
    EXPECT_NEAR(engine::Evaluate(e, 1e-4f), 0.0f, 0.02f);
    // The tolerance leaves room for steep ends: the usual circular curve is already about 0.014
    // from its end when t is 0.0001 away.
    EXPECT_NEAR(engine::Evaluate(e, 1 - 1e-4f), 1.0f, 0.02f);
  }
}

TEST(Ease, InOutCurvesPassThroughTheMiddleAndInMirrorsOut) {
  const struct {
    Ease in, out, inOut;
  } families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
  };
  for (const auto& f : families) {
    SCOPED_TRACE(std::string(engine::EaseName(f.inOut)));
    EXPECT_NEAR(engine::Evaluate(f.inOut, 0.5f), 0.5f, 1e-4f);
    for (float t : {0.1f, 0.3f, 0.7f}) {
      // In is Out turned by half a circle. For the quadratic pair at t = 0.3, In gives 0.09 and
      // Out at 0.7 gives 0.91, which add up to 1.
      EXPECT_NEAR(engine::Evaluate(f.in, t), 1 - engine::Evaluate(f.out, 1 - t), 1e-4f);
    }
  }
  EXPECT_FLOAT_EQ(engine::Evaluate(Ease::Linear, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(engine::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_LT(engine::Evaluate(Ease::InBack, 0.2f), 0.0f);  // overshoots backwards
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRejected) {
  for (int i = 0; i < engine::kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    // This also needs the names to be distinct, as two curves sharing one could not both come
    // back.
    EXPECT_EQ(engine::ParseEase(engine::EaseName(e)), e);
  }
  EXPECT_FALSE(engine::ParseEase("EaseInOut").has_value());
  EXPECT_FALSE(engine::ParseEase("").has_value());
  EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
}

}  // namespace
