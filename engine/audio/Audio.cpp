/*
 * Passes sound calls on to the installed mixer and drops them when there is none. Play also notes
 * the clip in the recorder's list, if one was given.
 */
#include "engine/audio/Audio.hpp"

namespace engine {

VoiceId Audio::Play(const AudioClip& clip, const VoiceParams& params) {
  if (!mixer_) return 0;
  // Noted before the mixer decides anything, so a clip whose voice is later refused still counts
  // as played.
  if (played_) played_->push_back({&clip, params});
  return mixer_->Play(clip, params);
}

void Audio::Stop(VoiceId id) {
  if (mixer_ && id) mixer_->Stop(id);
}

void Audio::SetListener(Vec3 position, Vec3 right) {
  if (mixer_) mixer_->SetListener(position, right);
}

void Audio::SetVolumes(float master, float music, float effects) {
  if (!mixer_) return;
  mixer_->SetMasterVolume(master);
  mixer_->SetMusicVolume(music);
  mixer_->SetEffectsVolume(effects);
}

void Audio::SetMusicDuck(float factor) {
  if (mixer_) mixer_->SetMusicDuck(factor);
}

void Audio::PlayMusic(const AudioClip* clip, float fadeSeconds, bool keepPhase) {
  if (mixer_) mixer_->PlayMusic(clip, fadeSeconds, keepPhase);
}

void Audio::SetPaused(bool paused) {
  if (mixer_) mixer_->SetPaused(paused);
}

void Audio::Install(Mixer* mixer, std::vector<PlayedClip>* played) {
  mixer_ = mixer;
  // Without a mixer the list is dropped too.
  played_ = mixer ? played : nullptr;
}

}  // namespace engine
