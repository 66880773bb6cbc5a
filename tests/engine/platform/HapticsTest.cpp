/*
 * Checks that vibration requests reach the backend only while haptics are enabled, and that they
 * cause no error without a controller. Backend and enabled flag are global, so the fixture sets up
 * and restores them around each test.
 */
#include "engine/platform/Haptics.hpp"

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"

namespace {

using engine::Haptics;
using engine::RecordingHaptics;

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override { Haptics::SetBackend(&recorded); }
  void TearDown() override {
    // The recorder is a member of the fixture, so the global pointer must be cleared before the
    // fixture is destroyed.
    Haptics::SetBackend(nullptr);
    Haptics::SetEnabled(true);
  }
  RecordingHaptics recorded;
};

TEST_F(HapticsTest, VibratesWithTheDefaultPulseOnlyWhileEnabled) {
  Haptics::Vibrate();
  Haptics::SetEnabled(false);
  Haptics::Vibrate();
  Haptics::Vibrate();
  Haptics::SetEnabled(true);
  Haptics::Vibrate();
  // Four requests, two of them while disabled: those are dropped, not saved up for later.
  ASSERT_EQ(recorded.count(), 2);
  EXPECT_FLOAT_EQ(recorded.pulses[0].duration, Haptics::kDefaultVibration.duration);
  EXPECT_FLOAT_EQ(recorded.pulses[0].lowFrequency, Haptics::kDefaultVibration.lowFrequency);
}

TEST_F(HapticsTest, WithoutAControllerTheRumbleDoesNothing) {
  Haptics::SetBackend(nullptr);
  engine::Log::Capture capture;
  // The test machines have no game controller.
  EXPECT_FALSE(engine::ControllerRumble::Instance().hasController());
  Haptics::Vibrate();
  EXPECT_EQ(capture.errors(), 0);
}

}  // namespace
