/*
 * Opens the audio device with SDL's driver chosen through an environment variable and checks the
 * shared mixer: null when no device opens, the device's own when one does. The variable is set
 * just before Open and cleared right after, so it does not reach later tests.
 */
#include "engine/audio/AudioDevice.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/Audio.hpp"
#include "engine/core/Log.hpp"

namespace {

TEST(AudioDevice, NoDeviceIsSilenceAndOneInformationLine) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::Log::Capture log;
  const auto device = engine::AudioDevice::Open();
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(engine::Audio::mixer(), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::Log::Level::Info);
  EXPECT_TRUE(log.Contains("playing silently")) << log.lines()[0].text;
}

TEST(AudioDevice, TheDummyDriverRunsTheMixerOnItsThread) {
  // Made before the device, so it outlives the voice on the audio thread.
  engine::AudioClip clip;
  clip.samples.assign(100, 0.5f);
  // The levels are measured from the samples, which must be filled in first.
  clip.MeasureLevels();
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto device = engine::AudioDevice::Open();
  ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(engine::Audio::mixer(), &device->mixer());
  const engine::VoiceId id = engine::Audio::Play(clip, {});
  // 0 stands for no voice, so any other id means that the clip was accepted.
  EXPECT_NE(id, 0u);
}

}  // namespace
