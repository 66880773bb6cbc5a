/*
 * Renders layers sample by sample: oscillator, optional detuned twin, filter, then envelope and
 * gain, added to whatever the buffer already holds. RenderPatch sizes a clip for its longest
 * layer, runs the layers through one shared random generator, so their order matters for noise,
 * and then scales the sum. RemoveOffset and Normalize work in place on a finished clip.
 */
#include "engine/audio/Synth.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2 * kPi;

// The step of a band-limited saw or square at phase t (cycles), dt cycles a frame.
float PolyBlep(float t, float dt) {
  // Just after the jump the correction runs from -1 up to 0, and just before it from 0 up to 1.
  // Subtracted from a saw, both sides meet at 0 instead of leaping from 1 to -1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

float Oscillator(Wave wave, float phase, float dt, float duty, SynthRandom& random) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      return 4 * std::abs(phase - 0.5f) - 1;
    case Wave::Saw:
      return 2 * phase - 1 - PolyBlep(phase, dt);
    case Wave::Square: {
      float v = phase < duty ? 1.0f : -1.0f;
      v += PolyBlep(phase, dt);
      // Moves the falling edge to phase 0 so the same correction fits it: with duty 0.25, phase
      // 0.25 gives 1, which wraps to 0.
      float shifted = phase + 1 - duty;
      if (shifted >= 1) shifted -= 1;
      return v - PolyBlep(shifted, dt);
    }
    case Wave::Noise:
      return random.Bipolar();
  }
  return 0;
}

// A state-variable filter in its trapezoidal form: stable under sweeps.
struct Svf {
  float ic1 = 0, ic2 = 0;
  float a1 = 1, a2 = 0, a3 = 0, k = 1.414f;

  void Tune(float cutoff, float q) {
    // The tangent grows without bound toward half the sample rate, so the cutoff is held below it.
    // Tune leaves ic1 and ic2 alone, so a sweep carries on from the filter's current state.
    const float g = std::tan(kPi * std::clamp(cutoff, 10.0f, 0.45f * kSampleRate) / kSampleRate);
    k = 1 / q;
    a1 = 1 / (1 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  float Process(float x, FilterType type) {
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    // The state is updated for every filter type, after v1 and v2 have used the old values.
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    switch (type) {
      case FilterType::LowPass:
        return v2;
      case FilterType::HighPass:
        return x - k * v1 - v2;
      case FilterType::BandPass:
        return v1;
      case FilterType::None:
        break;
    }
    return x;
  }
};

// Attack, decay toward sustain, hold, then release to exactly 0.
float EnvelopeAt(const Envelope& e, float t, float hold) {
  auto held = [&](float at) {
    // With no attack this test fails at once, so there is no division by zero and the level starts
    // at 1.
    if (at < e.attack) return at / e.attack;
    const float d = at - e.attack;
    // exp(-4.6) is about 0.01: after `decay` seconds, 99% of the way to sustain is done. With
    // sustain 0.5 the level is then about 0.505.
    return e.sustain + (1 - e.sustain) * std::exp(-4.6f * d / std::max(e.decay, 1e-4f));
  };
  if (t < hold) return held(t);
  const float r = (t - hold) / std::max(e.release, 1e-4f);
  if (r >= 1) return 0;
  // The release starts from the level reached at `hold`, even in mid-attack, so there is no jump.
  // The factor (1 - r) takes the exponential's remainder to 0.
  return held(hold) * std::exp(-4.6f * r) * (1 - r);
}

// Frequency `f0` swept exponentially toward `f1` over `span` seconds.
float Sweep(float f0, float f1, float t, float span) {
  if (f1 <= 0 || span <= 0) return f0;
  // Equal times give equal ratios: 440 to 110 Hz over 0.2 s passes 220 Hz at 0.1 s. After `span`
  // the frequency stays at f1.
  return f0 * std::pow(f1 / f0, std::min(t / span, 1.0f));
}

}  // namespace

float SynthLayer::Length(float noteLength) const {
  const float hold = duration > 0 ? duration : noteLength;
  return delay + hold + envelope.release;
}

void RenderLayer(const SynthLayer& layer, float pitch, float noteLength, float velocity,
                 std::size_t start, std::vector<float>& out, int channels, SynthRandom& random) {
  const float hold = layer.duration > 0 ? layer.duration : noteLength;
  const std::size_t first = start + std::size_t(layer.delay * kSampleRate);
  const std::size_t frames = std::size_t((hold + layer.envelope.release) * kSampleRate);
  const std::size_t available = out.size() / channels;
  if (first >= available) return;
  const std::size_t count = std::min(frames, available - first);
  const float gain = layer.gain * velocity;
  // Equal-power panning scaled so that the centre gives 1 on both sides; hard left gives about
  // 1.41 and 0.
  const float left = std::cos((layer.pan + 1) * kPi / 4) * std::sqrt(2.0f);
  const float right = std::sin((layer.pan + 1) * kPi / 4) * std::sqrt(2.0f);
  const float detune = std::pow(2.0f, layer.detune / 1200);
  const bool sweepsCutoff = layer.cutoffEnd > 0;
  Svf filter;
  filter.Tune(layer.cutoff, layer.resonance);
  // The second oscillator starts a quarter cycle away, so the two don't begin in step.
  float phase = 0, phase2 = 0.25f;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = float(i) / kSampleRate;
    float f = Sweep(layer.frequency, layer.frequencyEnd, t, hold) * pitch;
    // Depth is in semitones: 1 swings the frequency between about 0.944 and 1.059 times its value.
    if (layer.vibratoDepth > 0)
      f *= std::exp2(layer.vibratoDepth / 12 * std::sin(kTwoPi * layer.vibratoRate * t));
    // At most half a cycle a frame, so a single subtraction is enough to wrap `phase`.
    const float dt = std::min(f / kSampleRate, 0.5f);
    float v = Oscillator(layer.wave, phase, dt, layer.duty, random);
    if (layer.detune != 0) {
      v = 0.5f * (v + Oscillator(layer.wave, phase2, dt * detune, layer.duty, random));
      phase2 += dt * detune;
      if (phase2 >= 1) phase2 -= 1;
    }
    phase += dt;
    if (phase >= 1) phase -= 1;
    if (layer.filter != FilterType::None) {
      // Retuning costs a tangent and a power, so a sweep updates the filter only every 16 frames.
      if (sweepsCutoff && (i & 15) == 0)
        filter.Tune(Sweep(layer.cutoff, layer.cutoffEnd, t, hold), layer.resonance);
      v = filter.Process(v, layer.filter);
    }
    v *= gain * EnvelopeAt(layer.envelope, t, hold);
    if (channels == 1) {
      out[first + i] += v;
    } else {
      out[2 * (first + i)] += v * left;
      out[2 * (first + i) + 1] += v * right;
    }
  }
}

void Normalize(AudioClip& clip, float peak) {
  const float p = clip.peak();
  if (p <= 0) return;
  const float scale = peak / p;
  for (float& s : clip.samples) s *= scale;
}

void RemoveOffset(AudioClip& clip, bool loops) {
  // The feedback of a one-pole high-pass at about 10 Hz.
  const float r = 1 - 2 * kPi * 10 / kSampleRate;
  const std::size_t frames = clip.frames();
  for (int c = 0; c < clip.channels; ++c) {
    float x1 = 0, y1 = 0;
    // A loop's first pass only settles the filter.
    for (int pass = loops ? 0 : 1; pass < 2; ++pass) {
      for (std::size_t i = 0; i < frames; ++i) {
        float& s = clip.samples[i * clip.channels + c];
        const float y = s - x1 + r * y1;
        // The unfiltered input must be kept before `s` is overwritten, as the next frame subtracts
        // it. The settling pass writes nothing, so the second pass reads the original samples with
        // the state from the loop's end.
        x1 = s;
        y1 = y;
        if (pass == 1) s = y;
      }
    }
  }
}

AudioClip RenderPatch(const SynthPatch& patch, std::uint32_t seed) {
  float seconds = 0;
  for (const SynthLayer& layer : patch.layers) seconds = std::max(seconds, layer.Length());
  AudioClip clip;
  clip.samples.assign(std::size_t(std::ceil(seconds * kSampleRate)), 0.0f);
  SynthRandom random(seed);
  for (const SynthLayer& layer : patch.layers)
    RenderLayer(layer, 1, 0, 1, 0, clip.samples, 1, random);
  Normalize(clip, patch.volume);
  clip.MeasureLevels();
  return clip;
}

}  // namespace engine
