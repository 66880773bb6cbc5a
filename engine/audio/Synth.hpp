// Synth: sounds made from a description instead of recorded samples. A
// SynthPatch is a stack of layers; each layer is one oscillator (or noise)
// with a pitch sweep, vibrato, an ADSR envelope and a sweeping filter,
// starting after its own delay. RenderPatch draws the whole stack into a
// mono clip and scales it to the patch's peak volume. Rendering is pure and
// deterministic: the same patch and seed give the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterType { None, LowPass, HighPass, BandPass };

// Seconds and levels in [0, 1]. The note holds at `sustain` until the
// layer's duration ends, then releases.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.0f;
  float release = 0.05f;
};

struct SynthLayer {
  Wave wave = Wave::Sine;
  float frequency = 440;   // Hz at the start (a ratio of the note in music)
  float frequencyEnd = 0;  // Hz at the end of the duration; 0: no sweep
  float duration = 0.2f;   // seconds from the start to the release; 0: the note's length
  float delay = 0;         // seconds before the layer starts
  float gain = 1;          // linear
  float pan = 0;           // -1 left .. 1 right (stereo renders only)
  float duty = 0.5f;       // square wave's high share, 0.05 .. 0.95
  float detune = 0;        // cents of a second, detuned oscillator (0: none)
  float vibratoRate = 0;   // Hz
  float vibratoDepth = 0;  // semitones
  Envelope envelope;
  FilterType filter = FilterType::None;
  float cutoff = 2000;       // Hz at the start
  float cutoffEnd = 0;       // Hz at the end of the duration; 0: no sweep
  float resonance = 0.707f;  // the filter's Q, 0.5 .. 12

  // Seconds from the layer's start to silence, for a note `noteLength` long.
  float Length(float noteLength = 0) const;
};

struct SynthPatch {
  std::vector<SynthLayer> layers;
  float volume = 0.8f;  // the rendered clip's peak, 0 .. 1
};

// The small deterministic generator of noise and variations.
struct SynthRandom {
  std::uint32_t state = 0x9e3779b9u;
  explicit SynthRandom(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  float Bipolar() {  // in [-1, 1)
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }
};

// One note of `layer` added into `out` (`channels` interleaved, 1 or 2)
// from frame `start`: frequencies scaled by `pitch`, the envelope held for
// `noteLength` seconds when the layer's duration is 0, loudness `velocity`.
// Frames past the end of `out` are dropped.
void RenderLayer(const SynthLayer& layer, float pitch, float noteLength, float velocity,
                 std::size_t start, std::vector<float>& out, int channels, SynthRandom& random);

// The patch as a mono clip with measured levels.
AudioClip RenderPatch(const SynthPatch& patch, std::uint32_t seed = 1);

// Scales `clip` so that its peak is `peak` (a silent clip stays silent).
void Normalize(AudioClip& clip, float peak);
// Takes out the clip's offset from zero (below about 10 Hz), which only
// costs headroom. A looping clip is treated as endless, so its seam stays
// smooth.
void RemoveOffset(AudioClip& clip, bool loops);

}  // namespace engine
