/*
 * Builds the whole WAV image in memory, a 44-byte header and then the samples, and hands it to
 * WriteFileAtomic in one call.
 */
#include "engine/audio/WavFile.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/platform/AtomicFile.hpp"

namespace engine {

namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  // Lowest byte first, as RIFF requires: 0x1234 in two bytes becomes 0x34, 0x12.
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

void Put(std::vector<std::uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WriteWav(const std::string& path, const AudioClip& clip, std::string& error) {
  const auto channels = std::uint32_t(clip.channels);
  const auto data = std::uint32_t(clip.samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data);
  Put(out, "RIFF");
  // The RIFF size leaves out the first 8 bytes, the tag and this field: 44 + data - 8.
  Put(out, 36 + data, 4);
  Put(out, "WAVE");
  Put(out, "fmt ");
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, channels, 2);
  Put(out, kSampleRate, 4);
  Put(out, kSampleRate * channels * 2, 4);
  Put(out, channels * 2, 2);
  Put(out, 16, 2);
  Put(out, "data");
  Put(out, data, 4);
  // Samples beyond full scale are clipped, not wrapped; -1 becomes -32767, so both signs scale
  // alike.
  for (float s : clip.samples)
    Put(out, std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))), 2);
  std::string why;
  if (WriteFileAtomic(path, out, why)) return true;
  error = path + ": cannot be written (" + why + ")";
  return false;
}

}  // namespace engine
