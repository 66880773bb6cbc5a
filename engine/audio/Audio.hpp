// Audio: the game's door to the sound output of the run. An output (the
// device, or a recorder in tests) installs its mixer here; with none
// installed every call does nothing, so a run without sound is silent and
// needs no checks. Frame thread only.
#pragma once

#include <vector>

#include "engine/audio/Mixer.hpp"

namespace engine {

// A clip started, as a recorder notes it.
struct PlayedClip {
  const AudioClip* clip = nullptr;
  VoiceParams params;
};

class Audio {
 public:
  // The installed mixer, or nullptr.
  static Mixer* mixer() { return mixer_; }
  // 0 when there is no output.
  static VoiceId Play(const AudioClip& clip, const VoiceParams& params);
  static void Stop(VoiceId id);
  static void SetListener(Vec3 position, Vec3 right);
  static void SetVolumes(float master, float music, float effects);
  static void SetMusicDuck(float factor);
  static void PlayMusic(const AudioClip* clip, float fadeSeconds, bool keepPhase = false);
  static void SetPaused(bool paused);

  // For outputs: `mixer` (not owned) receives the calls; with `played`,
  // every clip started is also appended there (tests). nullptr uninstalls.
  static void Install(Mixer* mixer, std::vector<PlayedClip>* played = nullptr);

 private:
  static inline Mixer* mixer_ = nullptr;
  static inline std::vector<PlayedClip>* played_ = nullptr;
};

}  // namespace engine
