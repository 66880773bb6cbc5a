/*
 * Runs a mixer from SDL's audio callback. Open starts the audio subsystem, opens the device,
 * installs the mixer and only then lets the callback run; the destructor undoes this in reverse.
 */
#include "engine/audio/AudioDevice.hpp"

#include <SDL.h>

#include "engine/audio/Audio.hpp"
#include "engine/core/Log.hpp"

namespace engine {

namespace {

void Silent(const char* why) {
  Log::Info("Sound: no audio device ({}); playing silently", why && *why ? why : "none found");
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(int voiceLimit) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Silent(SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<AudioDevice> device(new AudioDevice(voiceLimit));
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 12 ms a callback
  want.callback = &AudioDevice::Callback;
  want.userdata = device.get();
  // No changes allowed: SDL converts to whatever the card wants.
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device->device_ == 0) {
    Silent(SDL_GetError());
    // The destructor skips its own quit while device_ is 0, so the subsystem is released here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Audio::Install(&device->mixer_);
  SDL_PauseAudioDevice(device->device_, 0);
  Log::Info("Sound: {} at {} Hz", SDL_GetCurrentAudioDriver(), kSampleRate);
  return device;
}

AudioDevice::~AudioDevice() {
  if (Audio::mixer() == &mixer_) Audio::Install(nullptr);
  if (device_ != 0) {
    // Closing ends the callbacks, which use mixer_, before that member is destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  // A stereo float frame takes 8 bytes, so 4096 bytes ask for 512 frames.
  device->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

}  // namespace engine
