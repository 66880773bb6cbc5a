// The designer's sound and music files: the shipped ones load and sound
// sane; a wrong one is refused with one line naming the file and field.
#include "game/data/SoundData.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/audio/Synth.hpp"
#include "game/audio/FootstepPacer.hpp"
#include "game/data/MusicData.hpp"
#include "tests/support/DataFiles.hpp"

namespace {

using hexcape::testing::ExpectDataError;
using hexcape::testing::WriteJson;
using json = nlohmann::json;

// Reads a shipped file as plain JSON, without the game's loaders, so that a test can alter it
// before a loader sees it.
json Shipped(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

// A shipped file with one change, and the error line that change must give.
struct FileChange {
  // Edits a copy of the shipped file in place. The text below is what the loader's error must
  // contain, in some cases only the name of the field.
  std::function<void(json&)> change;
  const char* error;
};

// Takes the loader as a parameter so that the sound and music tests share one loop. The number of
// cases is deduced from the array.
template <class Load, std::size_t N>
void ExpectEachChangeRefused(Load load, const std::string& shippedPath, const char* name,
                             const FileChange (&cases)[N]) {
  const json shipped = Shipped(shippedPath);
  for (const FileChange& c : cases) {
    SCOPED_TRACE(c.error);
    // Each case starts from a fresh copy, so changes do not add up and the error can only come
    // from this one.
    json j = shipped;
    c.change(j);
    ExpectDataError(load, WriteJson(j, name), c.error);
  }
}

TEST(SoundData, TheShippedSoundsLoadAndEachIsCleanAndBelowFullScale) {
  const game::SoundData d = game::LoadSoundData(game::SoundDataPath());
  for (const char* name : game::kSoundNames) EXPECT_TRUE(d.sounds.count(name)) << name;
  // Goes through everything in the file, not just the required names above, so a sound added later
  // is checked as well.
  for (const auto& [name, def] : d.sounds) {
    SCOPED_TRACE(name);
    const engine::AudioClip c = engine::RenderPatch(def.patch);
    EXPECT_LE(c.peak(), 1.0f);
    EXPECT_GT(c.peak(), 0.05f) << "audible";
    // A clip that stops far from zero jumps to silence, and that jump is heard as a click.
    EXPECT_LT(std::abs(c.samples.back()), 0.01f) << "no click at the end";
    EXPECT_LT(c.seconds(), 3.0f);
  }
}

TEST(SoundData, TheShippedLoopsLoadAndThePlayVariantsMatchForAnInStepSwitch) {
  const game::MusicData d = game::LoadMusicData(game::MusicDataPath());
  for (const char* name : game::kMusicNames) ASSERT_TRUE(d.loops.count(name)) << name;
  const engine::Song& play = d.loops.at("Play");
  const engine::Song& alarm = d.loops.at("Alarm");
  // Equal tempo and equal step count mean that a given step falls at the same time in both loops,
  // so the music can change over without losing its place.
  EXPECT_EQ(play.tempo, alarm.tempo);
  EXPECT_EQ(play.steps, alarm.steps);
}

TEST(SoundData, NoteNamesGiveTheirFrequencies) {
  // In equal temperament C#5 lies 4 semitones above A4: 440 * 2^(4/12) = 554.37. A0 is four
  // octaves below: 440 / 16 = 27.5. The refused names have an unknown letter, no octave, an octave
  // too high or a small letter.
  struct Case {
    const char* name;
    float hz;  // 0: not a note
  } cases[] = {{"A4", 440}, {"C4", 261.63f}, {"C#5", 554.37f}, {"Bb2", 116.54f}, {"A0", 27.5f},
               {"H4", 0},   {"A", 0},        {"A9", 0},        {"a4", 0},        {"C#", 0}};
  for (const Case& c : cases) {
    const std::optional<float> hz = game::NoteFrequency(c.name);
    if (c.hz == 0)
      EXPECT_FALSE(hz.has_value()) << c.name;
    else
      EXPECT_NEAR(hz.value_or(0), c.hz, 0.01f) << c.name;
  }
}

TEST(SoundData, AWrongSoundsFileIsOneLineNamingTheField) {
  // The cases cover wrong values, missing entries, an unknown key and a limit on the whole: a
  // layer delayed by 12 s cannot end within 10. For the unknown key only the sound that holds it
  // is expected in the message.
  const FileChange cases[] = {
      {[](json& j) { j["sounds"]["Footstep"]["layers"][0]["wave"] = "sawtooth"; },
       "field 'sounds.Footstep.layers[0].wave'"},
      {[](json& j) { j["sounds"]["Pickup"]["layers"][0]["frequency"] = "H4"; },
       "field 'sounds.Pickup.layers[0].frequency': expected a frequency in Hz or a note name"},
      {[](json& j) { j["sounds"]["Slam"]["volume"] = 2; }, "field 'sounds.Slam.volume'"},
      {[](json& j) { j["sounds"]["Slam"]["layers"] = json::array(); },
       "field 'sounds.Slam.layers': expected a non-empty list of layers"},
      {[](json& j) { j["sounds"].erase("Button"); },
       "field 'sounds.Button': expected a sound object"},
      {[](json& j) { j["sounds"].erase("PowerUp.Phantom"); }, "field 'sounds.PowerUp.Phantom'"},
      {[](json& j) { j["sounds"].erase("PowerUp.Smasher.End"); },
       "field 'sounds.PowerUp.Smasher.End'"},
      {[](json& j) {
         // The filter has a type but no cutoff, so the error must name the field that is absent,
         // down to its full path.
         j["sounds"]["Coin"]["layers"][0]["filter"] = {{"type", "lowpass"}};
       },
       "field 'sounds.Coin.layers[0].filter.cutoff'"},
      {[](json& j) { j["sounds"]["Coin"]["loud"] = true; }, "sounds.Coin"},
      {[](json& j) { j["sounds"]["Coin"]["layers"][0]["delay"] = 12; },
       "field 'sounds.Coin.layers': expected layers that end within 10 seconds"},
  };
  ExpectEachChangeRefused(game::LoadSoundData, game::SoundDataPath(), "sounds.json", cases);
}

TEST(SoundData, AWrongMusicFileIsOneLineNamingTheField) {
  // A single bad note, H3, spoils a whole pattern. 64 bars are refused not as a number but for the
  // loop length they give at the shipped tempo.
  const FileChange cases[] = {
      {[](json& j) { j["loops"]["Menu"]["tracks"][0]["pattern"] = "A3 - H3 ."; },
       "field 'loops.Menu.tracks[0].pattern'"},
      {[](json& j) { j["loops"]["Menu"]["tracks"][0]["instrument"] = "Banjo"; },
       "field 'loops.Menu.tracks[0].instrument': expected the name of an instrument"},
      {[](json& j) { j["loops"]["Boss"]["tempo"] = 0; }, "field 'loops.Boss.tempo'"},
      {[](json& j) { j["loops"]["Boss"]["bars"] = 64; },
       "field 'loops.Boss.bars': expected bars that at this tempo make a loop of at most 60"},
      {[](json& j) { j["loops"].erase("Alarm"); }, "field 'loops.Alarm': expected a loop object"},
      {[](json& j) { j["instruments"]["Kick"]["pitched"] = "no"; },
       "field 'instruments.Kick.pitched'"},
  };
  ExpectEachChangeRefused(game::LoadMusicData, game::MusicDataPath(), "music.json", cases);
}

TEST(FootstepPacer, StepsComeOneAStrideAndStartSoonAfterSettingOff) {
  // With a stride of 1.5, a speed of 3 covers 6 in the 2 s and gives 4 steps, and a speed of 6
  // covers 12 and gives 8.
  const game::FootstepData steps{1.5f, 0.6f};
  struct Case {
    float speed;
    int steps;  // in 2 s of 1/60 s frames, from standing
  } cases[] = {{0, 0}, {0.5f, 0}, {3, 4}, {6, 8}};
  for (const Case& c : cases) {
    game::FootstepPacer pacer;
    // One frame at speed 0 first, so that the pacer sets off from standing.
    pacer.Advance(steps, 0, 1.0f / 60);
    int count = 0;
    // Advance tells whether a step falls in this frame, so adding up its results counts the steps.
    for (int frame = 0; frame < 120; ++frame) count += pacer.Advance(steps, c.speed, 1.0f / 60);
    EXPECT_EQ(count, c.steps) << c.speed;
  }
  // The first step comes after less than a stride.
  game::FootstepPacer pacer;
  // After standing, 0.1 s at speed 6 covers only 0.6 of the 1.5 stride, yet the next call must
  // already give a step.
  pacer.Advance(steps, 0, 0.1f);
  EXPECT_TRUE(pacer.Advance(steps, 6, 0.1f));
  // A long hitch gives one step, not a burst.
  EXPECT_TRUE(pacer.Advance(steps, 6, 2.0f));
  // The hitch covered 12, or eight strides, but gave one step. This short call adds just 0.06 and
  // must give none, so the seven others are dropped and not paid out later.
  EXPECT_FALSE(pacer.Advance(steps, 6, 0.01f));
}

}  // namespace
