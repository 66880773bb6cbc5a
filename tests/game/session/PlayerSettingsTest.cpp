// The player's preferences on the settings store: defaults, clamping,
// damaged texts and reduced motion turning the shake off.
#include "game/session/PlayerSettings.hpp"

#include <gtest/gtest.h>

#include "engine/platform/SettingsStore.hpp"

namespace {

using engine::SettingsStore;
using game::PlayerSettings;

// The whole text must be a number: "4x" and " 5" fall back to 100 just as a missing entry does.
// Numbers out of range are clamped instead, 250 to 100 and -3 to 0.
TEST(PlayerSettings, PercentReadsWholeNumbersAndFallsBackOnAnythingElse) {
  struct Case {
    const char* stored;  // nullptr: no entry
    int expected;
  } cases[] = {{nullptr, 100}, {"40", 40}, {"0", 0}, {"250", 100}, {"-3", 0},
               {"", 100},      {"4x", 100}, {"x", 100}, {" 5", 100}};
  for (const Case& c : cases) {
    // The store is shared, so without this the nullptr case would read a value left by an earlier
    // test.
    SettingsStore::Shared().DeleteAll();
    if (c.stored) SettingsStore::Shared().Set(PlayerSettings::kMusicVolume, c.stored);
    EXPECT_EQ(PlayerSettings::Percent(PlayerSettings::kMusicVolume), c.expected)
        << (c.stored ? c.stored : "(none)");
  }
}

TEST(PlayerSettings, SettersClampStoreAndAnnounce) {
  SettingsStore::Shared().DeleteAll();
  int changes = 0;
  auto sub = PlayerSettings::Changed.Subscribe([&] { ++changes; });
  PlayerSettings::SetEffectsVolume(150);
  PlayerSettings::SetShakeStrength(25);
  // The value is clamped before it is stored, as text: 150 becomes "100". The getters then return
  // percent as a fraction, so 25 reads as 0.25.
  EXPECT_EQ(SettingsStore::Shared().GetString(PlayerSettings::kEffectsVolume), "100");
  EXPECT_FLOAT_EQ(PlayerSettings::EffectsVolume(), 1.0f);
  EXPECT_FLOAT_EQ(PlayerSettings::ShakeStrength(), 0.25f);
  EXPECT_EQ(changes, 2);
}

TEST(PlayerSettings, ReducedMotionTurnsTheShakeOff) {
  SettingsStore::Shared().DeleteAll();
  EXPECT_FALSE(PlayerSettings::ReducedMotion());
  EXPECT_FLOAT_EQ(PlayerSettings::ShakeStrength(), 1.0f);
  PlayerSettings::SetReducedMotion(true);
  EXPECT_TRUE(PlayerSettings::ReducedMotion());
  // No strength was set, so reduced motion overrides the default of 1.
  EXPECT_FLOAT_EQ(PlayerSettings::ShakeStrength(), 0.0f);
}

}  // namespace
