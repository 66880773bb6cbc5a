// WavFile: a clip written crash-safely as a 16-bit PCM WAV file (RIFF), for listening
// and inspecting sounds outside the game.
#pragma once

#include <string>

#include "engine/audio/AudioClip.hpp"

namespace engine {

// False, with one line in `error`, when the file cannot be written.
bool WriteWav(const std::string& path, const AudioClip& clip, std::string& error);

}  // namespace engine
