/*
 * The event handlers only set flags; wanted() turns these into a loop name, and Update passes a
 * change on to the mixer. Since the flags are compared anew each frame, a change that cannot be
 * made yet is simply tried again.
 */
#include "game/audio/MusicDirector.hpp"

#include <cstring>

#include "engine/audio/Audio.hpp"
#include "engine/core/Time.hpp"
#include "game/audio/SoundBank.hpp"
#include "game/level/LevelController.hpp"
#include "game/session/GameManager.hpp"

namespace game {

void MusicDirector::Awake() {
  engine::Audio::SetMusicDuck(1);  // a reload during a pause
  _alarm = LevelController::OnAlarm.Subscribe([this] { _alarmOn = true; });
  _boss = LevelController::OnBossFight.Subscribe([this] { _bossOn = true; });
  _end = GameManager::LevelEnded.Subscribe([this](bool) {
    _ended = true;
    _endedAt = engine::Time::unscaledTime();
  });
}

const char* MusicDirector::wanted() const {
  // The order of the tests is the priority: the end beats the boss, and the boss beats the alarm.
  if (_ended) return engine::Time::unscaledTime() - _endedAt < kEndSilence ? nullptr : "Menu";
  if (!_started) return "Menu";
  if (_bossOn) return "Boss";
  return _alarmOn ? "Alarm" : "Play";
}

void MusicDirector::Duck(bool paused) {
  if (paused == _ducked) return;
  _ducked = paused;
  engine::Audio::SetMusicDuck(paused ? kPauseDuck : 1.0f);
}

void MusicDirector::Update() {
  const GameManager* session = GameManager::Singleton.get();
  const bool playing = session && session->isPlaying;
  _started = _started || playing;  // a pause keeps the play loop
  Duck(_started && !_ended && !playing);
  const char* next = wanted();
  // strcmp must not see a null, so when either side is null they match only if both are.
  const bool same = next && _playing ? std::strcmp(next, _playing) == 0 : next == _playing;
  if (same || !engine::Audio::mixer()) return;
  const engine::AudioClip* clip = next && bank ? bank->FindLoop(next) : nullptr;
  // _playing is left unchanged, so the next Update asks again.
  if (next && !clip) return;  // not made yet
  const bool inStep =
      _playing && next && std::strcmp(_playing, "Play") == 0 && std::strcmp(next, "Alarm") == 0;
  const float fade = !next ? kEndFade : inStep ? kSwitchFade : kChangeFade;
  engine::Audio::PlayMusic(clip, fade, inStep);
  _playing = next;
}

}  // namespace game
