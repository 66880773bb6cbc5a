// Designer values of the music (data/music.json): instruments made of synth
// layers, and loops of tracks. A loop is a tempo, a length in bars of four
// beats, an echo, and tracks of an instrument playing a text pattern, one
// token a step:
//   "C4"         a note (C, C#, Db ... B with an octave 0 to 8; A4 = 440 Hz)
//   "C4+E4+G4"   a chord           "^C4" accented, "_C4" soft
//   "-"          the notes before are held one more step
//   "."          nothing new       "|" a bar line, for reading only
//   "x" "X" "o"  a hit, an accented hit, a ghost hit (drums)
// A pattern shorter than the loop repeats. Every loop the game plays must
// be present. A bad file throws DataError with one line naming the file and
// the field.
#pragma once

#include <map>
#include <string>

#include "engine/audio/Sequencer.hpp"

namespace game {

struct MusicData {
  std::map<std::string, engine::Song, std::less<>> loops;
};

// The main menu, play, play during the alarm, the boss fight.
inline constexpr const char* kMusicNames[] = {"Menu", "Play", "Alarm", "Boss"};

std::string MusicDataPath();
MusicData LoadMusicData(const std::string& path);

}  // namespace game
