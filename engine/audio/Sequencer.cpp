/*
 * Turns a Song into samples one track at a time. RenderSong clears a scratch buffer, has
 * RenderTrack add the track's notes to it, then sums it into the dry mix and, scaled by the
 * track's echo share, into the echo send. One random generator runs through the tracks in order,
 * so reordering them changes any noise. The echo is added before the tail is folded, so its
 * repeats wrap round too.
 */
#include "engine/audio/Sequencer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kMaxTail = 8;  // seconds of ringing folded back at most

float TailSeconds(const Song& song) {
  float tail = 0;
  for (const Instrument& instrument : song.instruments)
    for (const SynthLayer& layer : instrument.layers)
      tail = std::max(tail, layer.delay + layer.duration + layer.envelope.release);
  const float fb = std::clamp(song.echo.feedback, 0.0f, 0.9f);
  // Repeats needed to fall to a thousandth: with feedback 0.35 that is about 6.6, so a 0.375 s
  // delay adds about 2.5 s.
  if (fb > 0) tail += song.echo.delay * std::log(0.001f) / std::log(fb);
  return std::min(tail + 0.1f, kMaxTail);
}

void RenderTrack(const Song& song, const SongTrack& track, std::vector<float>& out,
                 SynthRandom& random) {
  if (track.instrument < 0 || track.instrument >= int(song.instruments.size())) return;
  const Instrument& instrument = song.instruments[track.instrument];
  const float step = song.stepSeconds();
  for (const SongNote& note : track.notes) {
    // Rounded from the step number, not summed note by note, so rounding errors don't build up
    // along the loop.
    const auto start = std::size_t(std::lround(note.step * step * kSampleRate));
    const float pitch = instrument.pitched ? note.frequency : 1.0f;
    // A copy, so that adding the track's pan leaves the song unchanged.
    for (SynthLayer layer : instrument.layers) {
      layer.pan = std::clamp(layer.pan + track.pan, -1.0f, 1.0f);
      RenderLayer(layer, pitch, note.length * step, note.velocity * track.gain, start, out, 2,
                  random);
    }
  }
}

// A ping-pong echo of `send` added into `out` (both stereo): each repeat
// crosses sides and passes a one-pole low-pass.
void AddEcho(const Echo& echo, const std::vector<float>& send, std::vector<float>& out) {
  const std::size_t delay = std::max<std::size_t>(1, std::size_t(echo.delay * kSampleRate));
  const float fb = std::clamp(echo.feedback, 0.0f, 0.9f);
  const float a = 1 - std::exp(-2 * 3.14159265f * echo.damping / kSampleRate);
  std::vector<float> line(2 * delay, 0.0f);
  float lowL = 0, lowR = 0;
  const std::size_t frames = out.size() / 2;
  for (std::size_t i = 0, at = 0; i < frames; ++i, at = (at + 1) % delay) {
    // Read before the same slot is overwritten below, which makes the line exactly `delay` frames
    // long.
    const float outL = line[2 * at], outR = line[2 * at + 1];
    lowL += a * (outL - lowL);
    lowR += a * (outR - lowR);
    out[2 * i] += outL;
    out[2 * i + 1] += outR;
    // The left input and the right repeat feed the right line, and back.
    line[2 * at] = 0.5f * (send[2 * i] + send[2 * i + 1]) + lowR * fb;
    // The send enters the left line only, as mono, so a steady 1 returns left at 1, then right at
    // 0.35, then left at about 0.12 with feedback 0.35.
    line[2 * at + 1] = lowL * fb;
  }
}

}  // namespace

AudioClip RenderSong(const Song& song, std::uint32_t seed, const std::atomic<bool>* stop) {
  const auto loop = std::size_t(std::lround(song.seconds() * kSampleRate));
  const std::size_t total = loop + std::size_t(TailSeconds(song) * kSampleRate);
  std::vector<float> dry(2 * total, 0.0f), send(2 * total, 0.0f), one(2 * total);
  SynthRandom random(seed);
  for (const SongTrack& track : song.tracks) {
    if (stop && stop->load(std::memory_order_relaxed)) return {};
    std::fill(one.begin(), one.end(), 0.0f);
    RenderTrack(song, track, one, random);
    for (std::size_t i = 0; i < one.size(); ++i) {
      dry[i] += one[i];
      send[i] += one[i] * track.echo;
    }
  }
  AddEcho(song.echo, send, dry);
  AudioClip clip;
  clip.channels = 2;
  clip.samples.assign(2 * loop, 0.0f);
  // An empty loop must leave here: the modulo below would divide by zero.
  if (loop == 0) return clip;
  // A tail longer than the loop wraps several times. The divisor is even, so left samples stay
  // left.
  for (std::size_t i = 0; i < dry.size(); ++i) clip.samples[i % (2 * loop)] += dry[i];
  // Removing the offset changes the peak, so it comes before scaling; levels are measured on the
  // final samples.
  RemoveOffset(clip, true);
  Normalize(clip, song.volume);
  clip.MeasureLevels();
  return clip;
}

}  // namespace engine
