// AudioRecorder: an output that mixes into memory when asked, on the
// calling thread, so tests hear exactly what the game played, frame for
// frame and the same on every run. It installs its mixer for as long as it
// lives and notes every clip started.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/Mixer.hpp"

namespace engine {

class AudioRecorder {
 public:
  explicit AudioRecorder(int voiceLimit = Mixer::kDefaultVoiceLimit);
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  Mixer& mixer() { return mixer_; }
  // Mixes this many more frames (or seconds) onto the recording.
  void Render(int frames);
  void RenderSeconds(float seconds);
  // Interleaved stereo, everything rendered since the last Clear.
  const std::vector<float>& samples() const { return samples_; }
  // The largest absolute sample from stereo frame `from` on.
  float Peak(std::size_t from = 0) const;
  // Every clip started through Audio, in order, with how it was played.
  const std::vector<PlayedClip>& played() const { return played_; }
  int CountPlayed(const AudioClip* clip) const;
  void Clear();

 private:
  Mixer mixer_;
  std::vector<float> samples_;
  std::vector<PlayedClip> played_;
};

}  // namespace engine
