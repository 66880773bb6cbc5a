/*
 * Reads instruments and loops from JSON and turns the text patterns of the tracks into timed notes
 * for the sequencer. Instruments come first, because a track names its instrument and stores that
 * instrument's index. For each loop, the tempo and step count are settled before its tracks, whose
 * patterns are cut or repeated to fit. A pattern passes through Tokens, then ReadToken for each
 * step that starts notes, and ReadPattern adds the holds and repeats.
 */
#include "game/data/MusicData.hpp"

#include <map>
#include <string_view>

#include "engine/core/DataReader.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/SoundData.hpp"

namespace game {

namespace {

using engine::DataReader;
using Instruments = std::map<std::string, int, std::less<>>;

// At that rate the longest loop takes about 21 MB.
constexpr float kMaxLoopSeconds = 60;  // a loop in memory is 0.35 MB a second

constexpr std::string_view kTokenHelp =
    "a pattern of steps: notes like \"C4\", chords like \"C4+E4\", \"-\" (hold), \".\" (rest), "
    "\"x\", \"X\" or \"o\" (hits)";

// Splits at blanks, tabs and line breaks. The bar line "|" is dropped and takes no step, so "C4 -
// | E4" gives three tokens. The results are views into `text`, which must outlive them.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of(" \t\n", at);
    const std::string_view token = text.substr(at, end == text.npos ? text.npos : end - at);
    if (!token.empty() && token != "|") out.push_back(token);
    if (end == text.npos) break;
    at = end + 1;
  }
  return out;
}

// The notes of one step's token, started at `step`; false when it is not one.
bool ReadToken(std::string_view token, int step, bool pitched, std::vector<engine::SongNote>& out) {
  if (!pitched) {
    // The -1 marks a token that is no hit. Hits carry a frequency of 0, as an unpitched instrument
    // has no note to look up.
    const float velocity = token == "X" ? 1.0f : token == "x" ? 0.75f : token == "o" ? 0.4f : -1;
    if (velocity < 0) return false;
    out.push_back({step, 1, 0, velocity});
    return true;
  }
  float velocity = 0.8f;
  // Looking at token[0] needs a token that is not empty, which Tokens ensures. The mark stands
  // before the whole chord, so "^C4+E4" plays both notes at 1.0.
  if (token[0] == '^' || token[0] == '_') {
    velocity = token[0] == '^' ? 1.0f : 0.5f;
    token.remove_prefix(1);
  }
  while (!token.empty()) {
    const std::size_t plus = token.find('+');
    const std::optional<float> hz = NoteFrequency(token.substr(0, plus));
    // Notes found earlier in the chord are already in `out` by now, so a caller must not use the
    // list after false. ReadPattern reports an error instead.
    if (!hz) return false;
    out.push_back({step, 1, *hz, velocity});
    token = plus == token.npos ? std::string_view{} : token.substr(plus + 1);
  }
  return true;
}

// The pattern's notes, repeated over `steps`.
std::vector<engine::SongNote> ReadPattern(const DataReader& p, bool pitched, int steps) {
  // The string is kept in a local because the tokens point into it.
  const std::string text = p.Text(kTokenHelp);
  const std::vector<std::string_view> tokens = Tokens(text);
  // An empty pattern would also make the repeat step below zero, and that loop would not end.
  p.Check(!tokens.empty(), kTokenHelp);
  std::vector<engine::SongNote> once;
  std::size_t lastStart = 0;  // the notes "-" holds
  for (std::size_t step = 0; step < tokens.size(); ++step) {
    const std::string_view token = tokens[step];
    if (token == ".") {
      // Moving lastStart past the last note leaves a following "-" nothing to lengthen. In "C4 - .
      // -" the note lasts two steps, and the final "-" does nothing.
      lastStart = once.size();
    } else if (token == "-") {
      // Lengthens each note of the latest step, so "C4+E4 - -" holds both notes for three steps.
      for (std::size_t i = lastStart; i < once.size(); ++i) ++once[i].length;
    } else {
      lastStart = once.size();
      if (!ReadToken(token, int(step), pitched, once))
        p.Fail(std::string(kTokenHelp) + "; \"" + std::string(token) + "\" is not one");
    }
  }
  std::vector<engine::SongNote> out;
  const int length = int(tokens.size());
  // Copies the pattern until the loop is full. Three tokens over 8 steps start at 0, 3 and 6, and
  // a note on the pattern's third step is dropped from the last copy, since 2 + 6 is not below 8.
  // The test looks at where a note starts, not at how long it lasts.
  for (int offset = 0; offset < steps; offset += length)
    for (engine::SongNote note : once)
      if ((note.step += offset) < steps) out.push_back(note);
  return out;
}

// Needs the song's instruments and steps to be set already. Gain, pan and echo are optional and
// keep the SongTrack defaults when absent.
engine::SongTrack ReadTrack(const DataReader& t, const Instruments& names,
                            const engine::Song& song) {
  t.Object("a track object");
  t.OnlyFields({"instrument", "pattern", "gain", "pan", "echo"});
  engine::SongTrack track;
  const std::string name = t["instrument"].Text();
  const auto it = names.find(name);
  t["instrument"].Check(it != names.end(), "the name of an instrument of \"instruments\"");
  track.instrument = it->second;
  if (t.Has("gain")) track.gain = t["gain"].Number(0, 4);
  if (t.Has("pan")) track.pan = t["pan"].Number(-1, 1);
  if (t.Has("echo")) track.echo = t["echo"].Number(0, 1);
  track.notes = ReadPattern(t["pattern"], song.instruments[it->second].pitched, song.steps);
  return track;
}

engine::Song ReadLoop(const DataReader& l, const std::vector<engine::Instrument>& instruments,
                      const Instruments& names) {
  l.Object("a loop object");
  l.OnlyFields({"tempo", "bars", "stepsPerBeat", "volume", "echo", "tracks"});
  engine::Song song;
  // Each loop gets the full instrument list, so the indices in `names` hold for its tracks
  // whichever of them it uses.
  song.instruments = instruments;
  song.tempo = l["tempo"].Number(30, 300, "beats a minute from 30 to 300");
  const int bars = l["bars"].Int(1, 64, "a whole number of bars from 1 to 64");
  if (l.Has("stepsPerBeat")) song.stepsPerBeat = l["stepsPerBeat"].Int(1, 8);
  // Bars have four beats, so 8 bars at 4 steps a beat make 128 steps.
  song.steps = bars * 4 * song.stepsPerBeat;
  // Needs tempo and steps to be set. At 120 beats a minute, 32 bars are 128 beats or 64 seconds,
  // which is too long.
  l["bars"].Check(song.seconds() <= kMaxLoopSeconds,
                  "bars that at this tempo make a loop of at most 60 seconds");
  song.volume = l["volume"].Number(0, 1, "a peak volume from 0 to 1");
  if (const DataReader e = l["echo"]; !e.missing()) {
    e.Object("an echo {beats, feedback, damping}");
    e.OnlyFields({"beats", "feedback", "damping"});
    // Turns beats into seconds, so the echo keeps time with the loop: half a beat at 120 is 0.25
    // seconds.
    song.echo.delay = e["beats"].Number(0.0625f, 4, "beats from 0.0625 to 4") * 60 / song.tempo;
    song.echo.feedback = e["feedback"].Number(0, 0.9f);
    if (e.Has("damping")) song.echo.damping = e["damping"].Number(100, 20000);
  }
  for (const DataReader& t : l["tracks"].Items(1, "a non-empty list of tracks"))
    song.tracks.push_back(ReadTrack(t, names, song));
  return song;
}

}  // namespace

std::string MusicDataPath() {
  return DataPath("music.json");
}

MusicData LoadMusicData(const std::string& path) {
  const engine::DataFile file = engine::DataFile::Open(path);
  const DataReader root = file.Root();
  root.OnlyFields({"instruments", "loops"});
  std::vector<engine::Instrument> instruments;
  Instruments names;
  for (const auto& [name, i] : root["instruments"].Entries("an object of named instruments")) {
    i.Object("an instrument {pitched, layers}");
    i.OnlyFields({"pitched", "layers"});
    engine::Instrument instrument;
    instrument.pitched = i["pitched"].Bool();
    for (const DataReader& l : i["layers"].Items(1, "a non-empty list of layers"))
      instrument.layers.push_back(
          sound_detail::ReadLayer(l, instrument.pitched, !instrument.pitched));
    // The size before push_back is the index the new instrument is about to take, so these two
    // lines must keep their order.
    names.emplace(name, int(instruments.size()));
    instruments.push_back(std::move(instrument));
  }
  MusicData d;
  const DataReader loops = root["loops"];
  for (const auto& [name, l] : loops.Entries("an object of named loops"))
    d.loops.emplace(name, ReadLoop(l, instruments, names));
  // Loops with other names are accepted and kept, but each name the game plays must be among them.
  for (const char* name : kMusicNames) loops[name].Check(d.loops.count(name) > 0, "a loop object");
  return d;
}

}  // namespace game
