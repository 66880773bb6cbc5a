// Mixer: the sum of every playing voice and the music, made on the audio
// thread. The frame thread calls the operations above "Audio thread"; they
// only queue commands (CommandQueue), so they never wait for the audio
// thread. Mix, called by the output (a device's callback or a recorder),
// applies the queued commands and fills a stereo buffer.
//
// A voice plays a clip with its volume, pitch (playback rate) and pan; a
// spatial voice is also attenuated by its distance to the listener and
// panned by its side. At most voiceLimit voices sound at once: a new voice
// over the limit steals the quietest (by its current level, volume and
// distance), or is dropped when it would be the quietest itself. Stolen and
// stopped voices fade out over a few milliseconds, so nothing clicks.
// Gains move smoothly from block to block: volume changes never click.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/CommandQueue.hpp"
#include "engine/core/Math.hpp"

namespace engine {

// 0 is no voice.
using VoiceId = std::uint32_t;

struct VoiceParams {
  float volume = 1;        // linear, 0 .. 1 (more is allowed)
  float pitch = 1;         // playback rate, 0.25 .. 4
  float pan = 0;           // -1 left .. 1 right, added to the spatial pan
  bool loop = false;       // plays until stopped
  bool spatial = false;    // attenuated and panned by `position`
  Vec3 position{0};        // world units
  float minDistance = 4;   // full volume within, world units
  float maxDistance = 40;  // silent beyond, world units
};

// The attenuation of a spatial voice `distance` away: 1 within
// minDistance, then falling as minDistance / distance, tapering to 0 at
// maxDistance.
float DistanceGain(float distance, float minDistance, float maxDistance);

class Mixer {
 public:
  static constexpr int kDefaultVoiceLimit = 32;
  static constexpr int kTailSlots = 8;  // voices fading out after a steal or a stop

  explicit Mixer(int voiceLimit = kDefaultVoiceLimit);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Starts `clip` (which must outlive the voice). Returns its id.
  VoiceId Play(const AudioClip& clip, const VoiceParams& params);
  void Stop(VoiceId id);
  // The listener's position and its right-hand direction (world units).
  void SetListener(Vec3 position, Vec3 right);
  // Linear volumes in [0, 1]: the whole output, the music, the effects.
  void SetMasterVolume(float volume);
  void SetMusicVolume(float volume);
  void SetEffectsVolume(float volume);
  // A further factor on the music, 0 .. 1 (a pause lowers it).
  void SetMusicDuck(float factor);
  // Crossfades to `clip` (looping) over `fadeSeconds`; nullptr fades the
  // music out. With `keepPhase` the new loop starts where the old one is
  // within its bar (for variants of one loop), else at its start. The same
  // clip again changes nothing.
  void PlayMusic(const AudioClip* clip, float fadeSeconds, bool keepPhase = false);
  // Paused: silence, and nothing moves on.
  void SetPaused(bool paused);

  int voiceLimit() const { return limit_; }
  // What the audio thread did by its last Mix.
  bool IsPlaying(VoiceId id) const;
  int playingVoices() const { return playing_.load(std::memory_order_relaxed); }
  const AudioClip* music() const { return music_.load(std::memory_order_relaxed); }
  int droppedCommands() const { return dropped_.load(std::memory_order_relaxed); }

  // Audio thread: fills `frames` stereo frames (interleaved) of `out`.
  void Mix(float* out, int frames);

 private:
  static constexpr int kMaxVoices = 128;
  static constexpr int kBlock = 256;  // frames between gain updates

  struct Command {
    enum class Kind : std::uint8_t { Play, Stop, Listener, Volume, Music, Pause } kind;
    VoiceId id = 0;
    const AudioClip* clip = nullptr;
    VoiceParams params;
    Vec3 a{0}, b{0};
    float value = 0;
    int which = 0;  // volume: 0 master, 1 music, 2 effects, 3 the music's duck
    bool flag = false;
  };
  struct Voice {
    VoiceId id = 0;  // 0: free
    const AudioClip* clip = nullptr;
    VoiceParams params;
    double position = 0;
    float gainL = 0, gainR = 0;  // applied at the end of the last block
    float loudness = 0;          // for stealing
    bool fading = false;
    bool fresh = true;
  };
  struct Deck {
    const AudioClip* clip = nullptr;
    double position = 0;
    float fade = 0, fadeStep = 0;  // 0 .. 1 and its change a frame
    float gain = 0;                // applied at the end of the last block
  };

  void Send(const Command& c);
  void SendVolume(int which, float volume);
  void Apply(const Command& c);
  void StartVoice(const Command& c);
  void StartMusic(const Command& c);
  float SpatialGain(const VoiceParams& p, float& pan) const;
  void MixBlock(float* out, int frames);
  void MixVoice(Voice& v, float* out, int frames);
  void MixDeck(Deck& d, float* out, int frames);
  void Publish();

  CommandQueue<Command, 1024> queue_;
  VoiceId nextId_ = 1;  // frame thread
  int limit_;
  // Audio thread.
  std::array<Voice, kMaxVoices> voices_{};
  Deck current_, previous_;
  Vec3 listener_{0}, right_{1, 0, 0};
  float volumes_[4] = {1, 1, 1, 1};  // master, music, effects, the music's duck
  bool paused_ = false;
  // Published by the audio thread.
  std::array<std::atomic<VoiceId>, kMaxVoices> playingIds_{};
  std::atomic<int> playing_{0};
  std::atomic<const AudioClip*> music_{nullptr};
  std::atomic<int> dropped_{0};
};

}  // namespace engine
