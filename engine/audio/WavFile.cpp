#include "engine/audio/WavFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

void Put32(std::ofstream& out, std::uint32_t v) {
  const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  out.write(b, 4);
}

void Put16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {char(v), char(v >> 8)};
  out.write(b, 2);
}

}  // namespace

bool WriteWav(const std::string& path, const AudioClip& clip, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  const auto channels = std::uint16_t(clip.channels);
  const auto data = std::uint32_t(clip.samples.size() * 2);
  out.write("RIFF", 4);
  Put32(out, 36 + data);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * channels * 2);
  Put16(out, std::uint16_t(channels * 2));
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, data);
  for (float s : clip.samples)
    Put16(out, std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
  out.flush();
  if (!out) {
    error = path + ": writing failed";
    return false;
  }
  return true;
}

}  // namespace engine
