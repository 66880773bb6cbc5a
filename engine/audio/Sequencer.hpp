// Sequencer: a music loop from a pattern of notes. A Song is a tempo, a loop
// length in steps, instruments (synth layers whose frequencies are ratios of
// the note's) and tracks of notes on the step grid. RenderSong plays it once
// into a stereo clip, with a ping-pong echo, and folds the tails of the last
// notes and echoes back onto its start, so the clip loops without a seam.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/Synth.hpp"

namespace engine {

struct Instrument {
  std::vector<SynthLayer> layers;
  // Pitched layers scale their frequencies by the note's; unpitched ones
  // (drums) sound their own frequencies.
  bool pitched = true;
};

struct SongNote {
  int step = 0;         // start on the step grid
  int length = 1;       // steps held
  float frequency = 0;  // Hz (unused by unpitched instruments)
  float velocity = 1;   // 0 .. 1
};

struct SongTrack {
  int instrument = 0;  // index into Song::instruments
  std::vector<SongNote> notes;
  float gain = 1;
  float pan = 0;   // added to each layer's pan
  float echo = 0;  // share sent to the echo, 0 .. 1
};

struct Echo {
  float delay = 0.375f;    // seconds between repeats
  float feedback = 0.35f;  // 0 .. 0.9
  float damping = 3500;    // Hz: each repeat is darker
};

struct Song {
  float tempo = 110;  // beats a minute
  int stepsPerBeat = 4;
  int steps = 64;  // loop length
  std::vector<Instrument> instruments;
  std::vector<SongTrack> tracks;
  Echo echo;
  float volume = 0.6f;  // the clip's peak

  float stepSeconds() const { return 60.0f / (tempo * stepsPerBeat); }
  float seconds() const { return steps * stepSeconds(); }
};

// The loop as a stereo clip of exactly seconds() (rounded to frames). When
// `stop` turns true meanwhile, gives up between tracks with an empty clip.
AudioClip RenderSong(const Song& song, std::uint32_t seed = 1,
                     const std::atomic<bool>* stop = nullptr);

}  // namespace engine
