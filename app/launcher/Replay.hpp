// Replays of game sessions: what a recording holds besides its input frames
// (the build, the designer data, the seed, the save and settings the session
// started from, a level asset played instead of the lists, the frame a
// level of interest starts at), and the checks a replay passes before it
// plays: the same build and the same designer data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/InputRecording.hpp"

namespace game {

struct LevelSettings;

// A digest of every file in the asset folder.
std::string AssetDigest();

// A recording's header for a session starting now in the current data
// folder: its build, data, seed and files. `levelAsset` is the path of a
// level asset played instead of the lists ("" for none).
void BeginRecording(engine::Recording& recording, std::uint64_t seed,
                    const std::string& levelAsset);
// Writes `recording` to `path` crash-safely; false after one error line.
bool WriteRecording(const std::string& path, const engine::Recording& recording);

// Reads the replay at `path` and checks that this build and these assets
// made it; false with one line in `error`.
bool LoadReplay(const std::string& path, engine::Recording& recording, std::string& error);
// Puts the session's starting files in a fresh temporary data folder and
// makes it the data folder; the level asset it carries, if any, in `only`.
bool PrepareReplay(const engine::Recording& recording,
                   std::shared_ptr<const LevelSettings>& only, std::string& error);
std::uint64_t ReplaySeed(const engine::Recording& recording);
// Frames before this one only lead up to the level the replay shows.
std::size_t ReplayStartFrame(const engine::Recording& recording);

}  // namespace game
