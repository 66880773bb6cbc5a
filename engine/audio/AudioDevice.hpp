// AudioDevice: the sound card's output, on SDL's audio thread: its
// callback runs the mixer. Open installs the mixer for the game's calls
// (Audio); without a device (no sound card, no audio server, CI) it logs
// one information line and returns none, and the game is silent.
#pragma once

#include <memory>

#include "engine/audio/Mixer.hpp"

namespace engine {

class AudioDevice {
 public:
  static std::unique_ptr<AudioDevice> Open(int voiceLimit = Mixer::kDefaultVoiceLimit);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  Mixer& mixer() { return mixer_; }

 private:
  explicit AudioDevice(int voiceLimit) : mixer_(voiceLimit) {}
  static void Callback(void* self, unsigned char* stream, int bytes);

  Mixer mixer_;
  unsigned device_ = 0;  // SDL_AudioDeviceID
};

}  // namespace engine
