// GameAudio: the sounds of the game's moments. It subscribes to the
// moments' events at creation and keeps the subscriptions as members, so
// they end with its object and, after any number of reloads, each moment
// sounds once. It paces the player's footsteps by its speed, keeps the
// listener at the player (panned by the camera's view) and applies the
// player's volumes on PlayerSettings::Changed.
#pragma once

#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/Synth.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "game/audio/FootstepPacer.hpp"

namespace game {

class SoundBank;

class GameAudio : public engine::Component {
 public:
  // The same sound again within this many seconds is not played twice.
  static constexpr double kRepeatGap = 0.03;
  // Stars shown less than this many seconds apart climb a major chord.
  static constexpr double kStarRun = 1.5;

  SoundBank* bank = nullptr;  // designer: the sounds to play

  // Plays the sound of that name without a place, or from `position` when
  // the sound is spatial. Unknown and not yet made sounds are silent.
  void PlaySound(std::string_view name);
  void PlaySoundAt(std::string_view name, engine::Vec3 position);

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Play(std::string_view name, const engine::Vec3* position, float pitch = 1);
  void Star();
  // Handlers that play the named sound, without a place or at the event's.
  std::function<void()> Plays(const char* name);
  std::function<void(engine::Vec3)> PlaysAt(const char* name);
  void SubscribeWorld();
  void SubscribeInterface();
  void Footsteps();
  static void ApplyVolumes();

  std::vector<engine::Subscription> _subscriptions;
  std::unordered_map<const void*, double> _lastPlayed;  // by sound, unscaled seconds
  engine::SynthRandom _random{0x51ed2701u};  // pitch variations, apart from the game's draws
  FootstepPacer _footsteps;
  int _stars = 0;           // stars in the current run
  double _lastStar = -1e9;  // unscaled seconds
};

}  // namespace game
