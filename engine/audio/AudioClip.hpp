// AudioClip: sound samples in memory, 32-bit float, one or two interleaved
// channels at kSampleRate. Clips are made once (synthesis) and read by the
// mixer on the audio thread; a clip must outlive every voice playing it.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// The rate of every clip and of the mix, in frames per second.
inline constexpr int kSampleRate = 44100;
// Frames per entry of AudioClip::levels.
inline constexpr int kLevelBlock = 1024;

struct AudioClip {
  std::vector<float> samples;  // interleaved when stereo
  int channels = 1;            // 1 or 2
  // Peak of each kLevelBlock frames, so the mixer knows how loud a voice
  // still is (the quietest is stolen first). Filled by MeasureLevels.
  std::vector<float> levels;
  float loudest = 0;  // the largest of levels

  std::size_t frames() const { return channels ? samples.size() / channels : 0; }
  float seconds() const { return float(frames()) / kSampleRate; }
  float peak() const;
  // The loudness estimate at `frame` (0 past the end).
  float LevelAt(std::size_t frame) const {
    const std::size_t block = frame / kLevelBlock;
    return block < levels.size() ? levels[block] : 0.0f;
  }
  void MeasureLevels();
};

}  // namespace engine
