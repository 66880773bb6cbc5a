// The sound's template, registered in engine::PrefabCatalogue as
// "GameAudio": a GameAudio (the moments' sounds) and a MusicDirector (the
// loops), both playing from the run's SoundBank.
#pragma once

namespace game {

// Reads data/sounds.json and data/music.json into the run's bank first:
// throws a DataError naming the file and the field when one is wrong.
void RegisterAudioPrefabs();

}  // namespace game
