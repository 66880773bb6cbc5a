/*
 * Loads the sound and music data into the shared SoundBank, then registers a template whose two
 * components point at that same bank; the builder holds it by reference, so the bank must outlive
 * the template.
 */
#include "game/prefabs/AudioPrefabs.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "game/audio/GameAudio.hpp"
#include "game/audio/MusicDirector.hpp"
#include "game/audio/SoundBank.hpp"

namespace game {

void RegisterAudioPrefabs() {
  SoundBank& bank = SoundBank::Shared();
  bank.Load(SoundDataPath(), MusicDataPath());
  engine::PrefabCatalogue::Register("GameAudio", [&bank](engine::GameObject& root) {
    root.AddComponent<GameAudio>().bank = &bank;
    root.AddComponent<MusicDirector>().bank = &bank;
  });
}

}  // namespace game
