/*
 * Measures the peaks of a clip, over its whole length and block by block.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioClip::peak() const {
  float p = 0;
  for (float s : samples) p = std::max(p, std::abs(s));
  return p;
}

void AudioClip::MeasureLevels() {
  // Rounds up, so 1025 frames get two entries, the second covering one frame.
  levels.assign((frames() + kLevelBlock - 1) / kLevelBlock, 0.0f);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    float& level = levels[i / channels / kLevelBlock];
    level = std::max(level, std::abs(samples[i]));
  }
  loudest = 0;
  for (float level : levels) loudest = std::max(loudest, level);
}

}  // namespace engine
