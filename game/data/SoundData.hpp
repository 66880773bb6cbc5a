// Designer values of the game's sounds (data/sounds.json). A sound is a
// synth patch (layers of oscillators and noise, envelopes, pitch sweeps,
// filters) with how it plays: its pitch variation and whether it sounds
// from a place in the world. Every sound the game plays must be present. A
// bad file throws DataError with one line naming the file and the field.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Synth.hpp"

namespace engine {
class DataReader;
}

namespace game {

struct SoundDef {
  engine::SynthPatch patch;
  float pitchVariation = 0;  // each play's pitch is off by up to this share, 0 .. 0.5
  bool spatial = false;      // attenuated and panned by where it happens
  float minDistance = 4;     // world units of full volume
  float maxDistance = 40;    // world units beyond which it is silent
};

// Steps are paced by the player's speed: one every `stride` world units.
struct FootstepData {
  float stride = 1.4f;        // world units a step
  float minimumSpeed = 0.5f;  // world units a second below which no step sounds
};

struct SoundData {
  std::map<std::string, SoundDef, std::less<>> sounds;
  FootstepData footsteps;
};

// The sounds the game plays; each power-up also has its start,
// "PowerUp.<name>", and its end, "PowerUp.<name>.End".
inline constexpr const char* kSoundNames[] = {
    "Footstep",    "DoorOpen",   "DoorClose", "Pickup",   "Money",     "HostageFreed",
    "Alarm",       "GuardAlert", "Leap",      "Slam",     "WallBreak", "Splash",
    "PlayerDeath", "Win",        "Lose",      "Star",     "Coin",      "RewardReady",
    "Button",      "BossRoar",   "BossSwipe", "BossSmash"};
inline constexpr const char* kPowerUpSoundPrefix = "PowerUp.";

std::string SoundDataPath();
SoundData LoadSoundData(const std::string& path);

// The frequency of a note name such as "A4" (440), "C#3", "Bb2"; none when
// it is not one.
std::optional<float> NoteFrequency(std::string_view name);

namespace sound_detail {
// A synth layer of a sound or an instrument: pitched instruments give
// their frequencies as ratios of the note ("ratio", "ratioEnd") and may
// leave the duration out (then the note's length holds).
engine::SynthLayer ReadLayer(const engine::DataReader& layer, bool ratio, bool needsDuration);
}  // namespace sound_detail

}  // namespace game
