// Synthesis and the sequencer: what a designer's numbers turn into.
#include "engine/audio/Synth.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Sequencer.hpp"

namespace {

using engine::kSampleRate;
using engine::SynthLayer;
using engine::Wave;

// Rising zero crossings a second over [from, to) frames.
float Frequency(const std::vector<float>& s, std::size_t from, std::size_t to) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
  return float(crossings) * kSampleRate / float(to - from);
}

SynthLayer Tone(Wave wave, float hz, float seconds) {
  SynthLayer l;
  l.wave = wave;
  l.frequency = hz;
  l.duration = seconds;
  l.envelope = {0.001f, 0.1f, 1.0f, 0.01f};
  return l;
}

TEST(Synth, EachWaveSoundsAtItsFrequency) {
  for (Wave wave : {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Saw}) {
    SCOPED_TRACE(int(wave));
    const engine::AudioClip c = engine::RenderPatch({{Tone(wave, 441, 1)}, 0.8f});
    EXPECT_NEAR(Frequency(c.samples, 0, kSampleRate), 441, 3);
  }
}

TEST(Synth, APatchLastsItsLayersAndPeaksAtItsVolume) {
  SynthLayer late = Tone(Wave::Sine, 300, 0.2f);
  late.delay = 0.3f;
  late.envelope.release = 0.1f;
  const engine::SynthPatch patch{{Tone(Wave::Noise, 0, 0.1f), late}, 0.6f};
  const engine::AudioClip c = engine::RenderPatch(patch, 7);
  EXPECT_NEAR(c.seconds(), 0.6f, 0.001f);
  EXPECT_NEAR(c.peak(), 0.6f, 1e-5f);
  EXPECT_NEAR(c.samples.back(), 0.0f, 1e-3f) << "it ends in silence";
  EXPECT_EQ(c.levels.size(), (c.frames() + engine::kLevelBlock - 1) / engine::kLevelBlock);
  // The same patch and seed: the same samples; another seed: other noise.
  EXPECT_EQ(engine::RenderPatch(patch, 7).samples, c.samples);
  EXPECT_NE(engine::RenderPatch(patch, 8).samples, c.samples);
}

TEST(Synth, APitchSweepEndsAtItsFrequency) {
  SynthLayer l = Tone(Wave::Sine, 200, 1);
  l.frequencyEnd = 800;
  const engine::AudioClip c = engine::RenderPatch({{l}, 0.8f});
  EXPECT_NEAR(Frequency(c.samples, 0, kSampleRate / 10), 215, 25);
  EXPECT_NEAR(Frequency(c.samples, kSampleRate * 9 / 10, kSampleRate), 760, 40);
}

TEST(Synth, ALowPassTakesTheHighsOutOfNoise) {
  // The energy of the sample-to-sample change, against the signal's.
  auto brightness = [](const engine::AudioClip& c) {
    double change = 0, energy = 0;
    for (std::size_t i = 1; i < c.samples.size(); ++i) {
      change += std::pow(c.samples[i] - c.samples[i - 1], 2);
      energy += std::pow(c.samples[i], 2);
    }
    return change / energy;
  };
  SynthLayer noise = Tone(Wave::Noise, 0, 0.5f);
  const double open = brightness(engine::RenderPatch({{noise}, 0.8f}));
  noise.filter = engine::FilterType::LowPass;
  noise.cutoff = 500;
  const double dark = brightness(engine::RenderPatch({{noise}, 0.8f}));
  EXPECT_GT(open, 1.5);  // white noise: about 2
  EXPECT_LT(dark, 0.05);
}

TEST(Sequencer, ALoopIsExactlyItsBarsAndItsTailWrapsToTheStart) {
  engine::Song song;
  song.tempo = 120;  // a step is 0.125 s
  song.steps = 16;
  SynthLayer ring = Tone(Wave::Sine, 1, 0);  // pitched: a ratio of the note
  ring.envelope = {0.001f, 0.3f, 0.5f, 0.5f};
  song.instruments.push_back({{ring}, true});
  // Only the last step plays: its release rings past the end.
  song.tracks.push_back({0, {{15, 1, 440, 1}}, 1, 0, 0});
  const engine::AudioClip c = engine::RenderSong(song);
  EXPECT_EQ(c.channels, 2);
  EXPECT_EQ(c.frames(), std::size_t(2 * kSampleRate));
  EXPECT_NEAR(c.peak(), song.volume, 1e-4f);
  // The ring-out is heard at the start, so the loop has no seam.
  float start = 0;
  for (std::size_t i = 0; i < 2000; ++i) start = std::max(start, std::abs(c.samples[2 * i]));
  EXPECT_GT(start, 0.05f);
  float middle = 0;
  for (std::size_t i = kSampleRate; i < kSampleRate + 2000; ++i)
    middle = std::max(middle, std::abs(c.samples[2 * i]));
  EXPECT_LT(middle, 1e-3f) << "nothing plays in the middle";
}

}  // namespace
