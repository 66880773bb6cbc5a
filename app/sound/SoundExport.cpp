/*
 * Loads the shared sound bank, waits for it to be ready and only then writes its clips, sounds
 * first and loops second. Each clip goes through one helper that prints its line only after the
 * file was written, so standard output lists just the successes. The first failed write ends the
 * run with code 1 and leaves the earlier files in place.
 */
#include "app/sound/SoundExport.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/audio/WavFile.hpp"
#include "game/audio/SoundBank.hpp"

namespace game {

namespace {

double Decibels(double level) {
  // Full scale is 0 dB, so a level of 0.5 gives about -6.0. Zero has no finite logarithm, so
  // silence reads as -120.
  return level > 0 ? 20 * std::log10(level) : -120.0;
}

double Rms(const engine::AudioClip& clip) {
  double sum = 0;
  for (float s : clip.samples) sum += double(s) * s;
  // An empty clip counts as silence, which avoids dividing by zero.
  return clip.samples.empty() ? 0 : std::sqrt(sum / double(clip.samples.size()));
}

bool Write(const std::filesystem::path& folder, const std::string& file,
           const engine::AudioClip& clip) {
  std::string error;
  if (!engine::WriteWav((folder / file).string(), clip, error)) {
    std::fprintf(stderr, "hexcape-sound: %s\n", error.c_str());
    return false;
  }
  std::printf("%-28s %6.2f s  %s  peak %6.1f dBFS  rms %6.1f dBFS\n", file.c_str(), clip.seconds(),
              clip.channels == 2 ? "stereo" : "mono  ", Decibels(clip.peak()), Decibels(Rms(clip)));
  return true;
}

}  // namespace

int ExportSounds(const std::string& folder) {
  SoundBank& bank = SoundBank::Shared();
  bank.Load(SoundDataPath(), MusicDataPath());
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "hexcape-sound: %s: cannot make the folder (%s)\n", folder.c_str(),
                 ec ? ec.message().c_str() : "not a folder");
    return 1;
  }
  bank.WaitUntilReady();
  for (const auto& s : bank.sounds())
    if (!Write(folder, s->name + ".wav", s->clip)) return 1;
  for (const auto& l : bank.loops())
    if (!Write(folder, "music-" + l->name + ".wav", l->clip)) return 1;
  std::printf("Synthesised %zu sounds in %.0f ms and %zu loops in %.0f ms\n", bank.sounds().size(),
              bank.effectsSeconds() * 1000, bank.loops().size(), bank.loopsSeconds() * 1000);
  return 0;
}

}  // namespace game
