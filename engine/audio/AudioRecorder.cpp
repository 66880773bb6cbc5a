/*
 * Records what the game plays by mixing into a growing buffer. Game calls only queue commands in
 * the mixer; they take effect at the next Render with a positive frame count.
 */
#include "engine/audio/AudioRecorder.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.hpp"

namespace engine {

AudioRecorder::AudioRecorder(int voiceLimit) : mixer_(voiceLimit) {
  Audio::Install(&mixer_, &played_);
}

AudioRecorder::~AudioRecorder() {
  // An output installed later stays in place.
  if (Audio::mixer() == &mixer_) Audio::Install(nullptr);
}

void AudioRecorder::Render(int frames) {
  const std::size_t at = samples_.size();
  samples_.resize(at + 2 * std::size_t(std::max(frames, 0)));
  if (frames > 0) mixer_.Mix(samples_.data() + at, frames);
}

void AudioRecorder::RenderSeconds(float seconds) {
  // Rounds to the nearest frame: 0.5 seconds gives 22050.
  Render(int(std::lround(seconds * kSampleRate)));
}

float AudioRecorder::Peak(std::size_t from) const {
  float peak = 0;
  // Two samples per frame: frame 100 starts at index 200.
  for (std::size_t i = 2 * from; i < samples_.size(); ++i)
    peak = std::max(peak, std::abs(samples_[i]));
  return peak;
}

int AudioRecorder::CountPlayed(const AudioClip* clip) const {
  return int(std::count_if(played_.begin(), played_.end(),
                           [clip](const PlayedClip& p) { return p.clip == clip; }));
}

void AudioRecorder::Clear() {
  samples_.clear();
  played_.clear();
}

}  // namespace engine
