// The sound export behind app/hexcape-sound: synthesises every sound of
// data/sounds.json and every loop of data/music.json and writes each as a
// 16-bit WAV file ("<name>.wav", "music-<name>.wav") into a folder, with
// one line a file on standard output: its length, peak and loudness.
#pragma once

#include <string>

namespace game {

// Returns the exit code: 1 after one error line for a folder that cannot
// be made or written. Data errors are thrown as engine::DataError.
int ExportSounds(const std::string& folder);

}  // namespace game
