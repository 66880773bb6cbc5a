// MusicDirector: which music loop plays. The menu's loop until play begins;
// the play loop, switching in step to its tenser variant when the alarm
// sounds, and to the boss theme when the boss fight begins; silence for
// the end's fanfare or sting, then the menu's loop again. While the player
// has paused the level the music plays on, lower. A loop not yet
// synthesised is picked up as soon as it is ready.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace game {

class SoundBank;

class MusicDirector : public engine::Component {
 public:
  static constexpr float kSwitchFade = 0.6f;  // seconds, play to alarm (in step)
  static constexpr float kChangeFade = 1.5f;  // seconds, other changes
  static constexpr float kEndFade = 0.3f;     // seconds, at the level's end
  static constexpr double kEndSilence = 4.0;  // unscaled seconds before the menu's loop
  static constexpr float kPauseDuck = 0.4f;   // the music's share while paused

  const SoundBank* bank = nullptr;  // designer

  // The loop asked for ("Menu", "Play", "Alarm", "Boss"; nullptr: none).
  const char* wanted() const;
  // The loop last handed to the mixer.
  const char* playing() const { return _playing; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Duck(bool paused);

  engine::Subscription _alarm, _boss, _end;
  bool _started = false, _alarmOn = false, _bossOn = false, _ended = false;
  double _endedAt = 0;
  bool _ducked = false;
  const char* _playing = "";  // "" until the first choice
};

}  // namespace game
