/*
 * Builds the sound table from JSON: each named sound becomes a synth patch of one or more layers
 * plus its playback settings. LoadSoundData walks the entries, ReadSound reads one sound, and
 * ReadLayer gathers pitch, envelope and filter from the small readers above it. ReadLayer also
 * serves pitched instruments, whose pitches are ratios instead of frequencies. Once all entries
 * are read, a second pass makes sure that no sound the game or a power-up needs is absent.
 */
#include "game/data/SoundData.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/DataReader.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/TemplateRoles.hpp"

namespace game {

namespace {

using engine::DataReader;
using engine::SynthLayer;

// The fallback is returned without a range check, so callers can pass a value the file itself may
// not contain, such as 0 for a field limited to 20 to 20000.
float Optional(const DataReader& v, float fallback, float min, float max) {
  return v.missing() ? fallback : v.Number(min, max);
}

engine::Envelope ReadEnvelope(const DataReader& e) {
  engine::Envelope out;
  if (e.missing()) return out;
  e.Object("an envelope {attack, decay, sustain, release}");
  e.OnlyFields({"attack", "decay", "sustain", "release"});
  // Each fallback is the value already in `out`, so an envelope may name just the stages it
  // changes.
  out.attack = Optional(e["attack"], out.attack, 0.0005f, 10);
  out.decay = Optional(e["decay"], out.decay, 0.0005f, 30);
  out.sustain = Optional(e["sustain"], out.sustain, 0, 1);
  out.release = Optional(e["release"], out.release, 0.0005f, 10);
  return out;
}

void ReadFilter(const DataReader& f, SynthLayer& layer) {
  if (f.missing()) return;
  f.Object("a filter {type, cutoff, cutoffEnd, resonance}");
  f.OnlyFields({"type", "cutoff", "cutoffEnd", "resonance"});
  using engine::FilterType;
  layer.filter = f["type"].Enum<FilterType>({{"lowpass", FilterType::LowPass},
                                             {"highpass", FilterType::HighPass},
                                             {"bandpass", FilterType::BandPass}});
  layer.cutoff = f["cutoff"].Number(20, 20000, "a frequency in Hz from 20 to 20000");
  // 0 lies outside the accepted range, so a filter without cutoffEnd can be told from one that
  // gives it.
  layer.cutoffEnd = Optional(f["cutoffEnd"], 0, 20, 20000);
  layer.resonance = Optional(f["resonance"], layer.resonance, 0.5f, 12);
}

// A frequency in Hz or a note name; `fallback` when missing.
float Hertz(const DataReader& f, float fallback) {
  if (f.missing()) return fallback;
  if (!f.json().is_string()) return f.Number(20, 20000, "a frequency in Hz from 20 to 20000");
  // Any text is taken as a note name, so "A4" gives 440. The dereference below is valid because a
  // failed Check throws.
  const std::optional<float> hz = NoteFrequency(f.Text());
  f.Check(hz.has_value(), "a frequency in Hz or a note name such as \"A4\" or \"C#5\"");
  return *hz;
}

void ReadPitch(const DataReader& l, bool ratio, SynthLayer& layer) {
  // A ratio multiplies the note's own frequency: 1 keeps the pitch, 2 is an octave up, and the
  // limits 0.0625 and 16 are four octaves either way. A missing ratioEnd gives 0, which the file
  // cannot write.
  if (ratio) {
    layer.frequency = Optional(l["ratio"], 1, 0.0625f, 16);
    layer.frequencyEnd = l["ratioEnd"].missing() ? 0 : l["ratioEnd"].Number(0.0625f, 16);
    return;
  }
  layer.frequency = Hertz(l["frequency"], 440);
  layer.frequencyEnd = Hertz(l["frequencyEnd"], 0);
}

}  // namespace

namespace sound_detail {

SynthLayer ReadLayer(const DataReader& l, bool ratio, bool needsDuration) {
  l.Object("a layer object");
  l.OnlyFields({"wave", "frequency", "frequencyEnd", "ratio", "ratioEnd", "duration", "delay",
                "gain", "pan", "duty", "detune", "vibrato", "envelope", "filter"});
  SynthLayer layer;
  using engine::Wave;
  layer.wave = l["wave"].Enum<Wave>({{"sine", Wave::Sine},
                                     {"triangle", Wave::Triangle},
                                     {"square", Wave::Square},
                                     {"saw", Wave::Saw},
                                     {"noise", Wave::Noise}});
  ReadPitch(l, ratio, layer);
  // With needsDuration the field is read even when absent, so the error names it. Otherwise an
  // absent duration is stored as 0, below the smallest value a file may give, and marks a layer
  // that lasts as long as its note.
  if (needsDuration || !l["duration"].missing())
    layer.duration = l["duration"].Number(0.0005f, 30, "seconds from 0.0005 to 30");
  else
    layer.duration = 0;
  layer.delay = Optional(l["delay"], 0, 0, 30);
  layer.gain = Optional(l["gain"], 1, 0, 4);
  layer.pan = Optional(l["pan"], 0, -1, 1);
  layer.duty = Optional(l["duty"], 0.5f, 0.05f, 0.95f);
  layer.detune = Optional(l["detune"], 0, -100, 100);
  if (const DataReader v = l["vibrato"]; !v.missing()) {
    const engine::Vec2 rd = v.Vector2("[rate in Hz, depth in semitones]");
    v.Check(rd.x >= 0 && rd.x <= 30 && rd.y >= 0 && rd.y <= 12,
            "[rate in Hz from 0 to 30, depth in semitones from 0 to 12]");
    layer.vibratoRate = rd.x;
    layer.vibratoDepth = rd.y;
  }
  layer.envelope = ReadEnvelope(l["envelope"]);
  ReadFilter(l["filter"], layer);
  return layer;
}

}  // namespace sound_detail

namespace {

SoundDef ReadSound(const DataReader& s) {
  s.Object("a sound object");
  s.OnlyFields({"volume", "pitchVariation", "spatial", "minDistance", "maxDistance", "layers"});
  SoundDef out;
  out.patch.volume = s["volume"].Number(0, 1, "a peak volume from 0 to 1");
  out.pitchVariation = Optional(s["pitchVariation"], 0, 0, 0.5f);
  if (s.Has("spatial")) out.spatial = s["spatial"].Bool();
  out.minDistance = Optional(s["minDistance"], out.minDistance, 0.1f, 1000);
  out.maxDistance = Optional(s["maxDistance"], out.maxDistance, 0.1f, 1000);
  // Compares the values after defaults are filled in: a sound that gives only minDistance 50
  // fails, because maxDistance is still 40.
  s["maxDistance"].Check(out.maxDistance > out.minDistance, "a distance above minDistance");
  float seconds = 0;
  for (const DataReader& l : s["layers"].Items(1, "a non-empty list of layers")) {
    out.patch.layers.push_back(sound_detail::ReadLayer(l, false, true));
    // Keeps the latest end among the layers, not their sum: layers of 8 and 3 seconds count as 8.
    seconds = std::max(seconds, out.patch.layers.back().Length());
  }
  s["layers"].Check(seconds <= 10, "layers that end within 10 seconds (delay, duration, release)");
  return out;
}

}  // namespace

// Accepts a capital letter A to G, an optional # or b, and one octave digit from 0 to 8. The
// result is equal-tempered from A4 = 440 Hz: "C#5" is semitone 1, so number 12 * 6 + 1 = 73, four
// steps above 69, about 554.4 Hz. "Cb4" gives semitone -1 and number 59, the same as "B3".
std::optional<float> NoteFrequency(std::string_view name) {
  // Counted from C, where octave numbers change, hence A is 9 and not 0.
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitone[name[0] - 'A'];
  std::size_t at = 1;
  if (name[at] == '#' || name[at] == 'b') {
    semitone += name[at] == '#' ? 1 : -1;
    ++at;
  }
  // The length test has to come first: for "A#" `at` is already 2, past the last character.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return std::nullopt;
  const int midi = 12 * (name[at] - '0' + 1) + semitone;
  return 440.0f * std::exp2(float(midi - 69) / 12);
}

std::string SoundDataPath() {
  return DataPath("sounds.json");
}

SoundData LoadSoundData(const std::string& path) {
  const engine::DataFile file = engine::DataFile::Open(path);
  const DataReader root = file.Root();
  root.OnlyFields({"footsteps", "sounds"});
  SoundData d;
  if (const DataReader f = root["footsteps"]; !f.missing()) {
    f.Object("an object {stride, minimumSpeed}");
    f.OnlyFields({"stride", "minimumSpeed"});
    d.footsteps.stride = f["stride"].Number(0.1f, 20, "world units a step from 0.1 to 20");
    d.footsteps.minimumSpeed = Optional(f["minimumSpeed"], d.footsteps.minimumSpeed, 0, 50);
  }
  const DataReader sounds = root["sounds"];
  for (const auto& [name, s] : sounds.Entries("an object of named sounds"))
    d.sounds.emplace(name, ReadSound(s));
  // Looks each name up through the reader, so the error points at the absent sound. Names outside
  // the required lists are kept as well.
  for (const char* name : kSoundNames)
    sounds[name].Check(d.sounds.count(name) > 0, "a sound object");
  for (const std::string& power : PowerUpNames())
    for (const char* end : {"", ".End"}) {
      // Each power-up needs two entries, for example "PowerUp.Smasher" and "PowerUp.Smasher.End",
      // so a new name in PowerUpNames also calls for two new sounds in the file.
      const std::string name = kPowerUpSoundPrefix + power + end;
      sounds[name].Check(d.sounds.count(name) > 0, "a sound object");
    }
  return d;
}

}  // namespace game
