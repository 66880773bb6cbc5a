/*
 * Connects game and interface events to named sounds in the bank. Awake subscribes handlers, and
 * these all end in Play, which looks the name up, drops quick repeats and hands the clip to the
 * audio engine. Footsteps come from polling the player's speed in Update instead of from an event,
 * and LateUpdate moves the listener. Without a bank or a mixer the sounds are skipped, while the
 * subscriptions are still made.
 */
#include "game/audio/GameAudio.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Button.hpp"
#include "game/audio/SoundBank.hpp"
#include "game/data/TemplateRoles.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/DoorController.hpp"
#include "game/maze/Side.hpp"
#include "game/npc/BossArenaWall.hpp"
#include "game/npc/BossController.hpp"
#include "game/npc/EnemyCombatController.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/player/MoneyGetter.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/PlayerSettings.hpp"
#include "game/ui/UiEvents.hpp"

namespace game {

namespace {

// Looked up afresh at each use; null while there is no level or the level has no player.
PlayerController* Player() {
  LevelController* level = LevelController::levelSingleton.get();
  return level ? level->player.get() : nullptr;
}

// Joins the prefix, the power-up's name and `end`, which is ".End" for the sound of its running
// out. An index outside PowerUpNames() gives an empty name instead of reading past the list.
std::string PowerUpSound(int index, const char* end) {
  const auto& names = PowerUpNames();
  if (index < 0 || index >= int(names.size())) return {};
  return std::string(kPowerUpSoundPrefix) + names[std::size_t(index)] + end;
}

}  // namespace

void GameAudio::Awake() {
  // Nothing is made for a run nobody hears.
  if (bank && engine::Audio::mixer()) bank->Synthesise();
  SubscribeWorld();
  SubscribeInterface();
  // The Changed event only tells of later changes, so the current settings are applied once here.
  ApplyVolumes();
}

// The handler keeps the bare pointer, so `name` must outlive the subscription; the callers pass
// string literals.
std::function<void()> GameAudio::Plays(const char* name) {
  return [this, name] { PlaySound(name); };
}

std::function<void(engine::Vec3)> GameAudio::PlaysAt(const char* name) {
  return [this, name](engine::Vec3 p) { PlaySoundAt(name, p); };
}

void GameAudio::SubscribeWorld() {
  auto& s = _subscriptions;
  s.push_back(DoorController::DoorOpened.Subscribe(PlaysAt("DoorOpen")));
  s.push_back(DoorController::DoorClosed.Subscribe(PlaysAt("DoorClose")));
  s.push_back(PowerUpManager::PickPowerUp.Subscribe(Plays("Pickup")));
  // The string PowerUpSound returns lives until PlaySound is done, and Play keeps no view of it.
  s.push_back(
      PowerUpManager::PowerUpStarted.Subscribe([this](int i) { PlaySound(PowerUpSound(i, "")); }));
  s.push_back(PowerUpManager::PowerUpEnded.Subscribe(
      [this](int i) { PlaySound(PowerUpSound(i, ".End")); }));
  s.push_back(MoneyGetter::MoneyFound.Subscribe(PlaysAt("Money")));
  s.push_back(LevelController::OnNpcRescued.Subscribe(Plays("HostageFreed")));
  s.push_back(LevelController::OnAlarm.Subscribe(Plays("Alarm")));
  s.push_back(EnemyMovementController::GuardAlerted.Subscribe(PlaysAt("GuardAlert")));
  s.push_back(EnemyCombatController::EnemyLeap.Subscribe(PlaysAt("Leap")));
  s.push_back(EnemyCombatController::EnemyAttack.Subscribe(Plays("Slam")));
  s.push_back(Side::WallBreak.Subscribe(Plays("WallBreak")));
  s.push_back(PlayerCombat::PlayerSplash.Subscribe(PlaysAt("Splash")));
  s.push_back(PlayerCombat::PlayerDeath.Subscribe(Plays("PlayerDeath")));
  s.push_back(BossController::BossAwake.Subscribe(PlaysAt("BossRoar")));
  s.push_back(BossController::BossStrike.Subscribe(PlaysAt("BossSwipe")));
  s.push_back(BossController::BossSmash.Subscribe(PlaysAt("BossSmash")));
  // Uses the same sound as Side::WallBreak, so the repeat gap in Play holds across both events.
  s.push_back(BossArenaWall::ArenaWallBroken.Subscribe(PlaysAt("WallBreak")));
  s.push_back(
      GameManager::LevelEnded.Subscribe([this](bool won) { PlaySound(won ? "Win" : "Lose"); }));
}

void GameAudio::SubscribeInterface() {
  auto& s = _subscriptions;
  s.push_back(UiEvents::StarShown.Subscribe([this] { Star(); }));
  s.push_back(UiEvents::CoinCounted.Subscribe(Plays("Coin")));
  s.push_back(UiEvents::RewardReady.Subscribe(Plays("RewardReady")));
  s.push_back(engine::Button::AnyPressed.Subscribe(Plays("Button")));
  s.push_back(PlayerSettings::Changed.Subscribe([] { ApplyVolumes(); }));
}

void GameAudio::ApplyVolumes() {
  engine::Audio::SetVolumes(PlayerSettings::MasterVolume(), PlayerSettings::MusicVolume(),
                            PlayerSettings::EffectsVolume());
}

void GameAudio::PlaySound(std::string_view name) {
  Play(name, nullptr);
}

void GameAudio::PlaySoundAt(std::string_view name, engine::Vec3 position) {
  Play(name, &position);
}

void GameAudio::Star() {
  static constexpr int kChord[] = {0, 4, 7, 12};  // semitones
  const double now = engine::Time::unscaledTime();
  // _lastStar starts far in the past, so the first star opens a new run at 0.
  _stars = now - _lastStar < kStarRun ? _stars + 1 : 0;
  _lastStar = now;
  // Twelve semitones double the pitch: the stars of a run play at 1, about 1.26, about 1.5 and 2,
  // and those after the fourth stay at 2.
  Play("Star", nullptr, std::exp2(float(kChord[std::min(_stars, 3)]) / 12));
}

void GameAudio::Play(std::string_view name, const engine::Vec3* position, float pitch) {
  const SoundBank::Sound* sound = bank ? bank->FindSound(name) : nullptr;
  if (!sound || !engine::Audio::mixer()) return;
  const double now = engine::Time::unscaledTime();
  // A sound's first play inserts its entry and skips the gap test. A dropped repeat leaves the
  // time alone, so the gap counts from the last sound played: after one at 10.00 s, a repeat at
  // 10.02 is dropped and one at 10.04 plays.
  auto [last, first] = _lastPlayed.try_emplace(sound, now);
  if (!first && now - last->second < kRepeatGap) return;
  last->second = now;
  engine::VoiceParams params;
  // The variation scales the asked pitch: with pitchVariation 0.1, a draw of 0.5 gives a factor of
  // 1.05.
  params.pitch = pitch * (1 + sound->def.pitchVariation * _random.Bipolar());
  // Needs both a spatial sound and a position, so a spatial sound played through PlaySound is
  // heard without a place.
  params.spatial = sound->def.spatial && position;
  if (position) params.position = *position;
  params.minDistance = sound->def.minDistance;
  params.maxDistance = sound->def.maxDistance;
  engine::Audio::Play(sound->clip, params);
}

void GameAudio::Update() {
  Footsteps();
}

void GameAudio::Footsteps() {
  PlayerController* player = Player();
  if (!player || !bank || !engine::Audio::mixer()) return;
  const engine::Vec3 v = player->velocity();
  // Only horizontal speed counts, so falling makes no steps: a velocity of (3, -9, 4) walks at 5.
  const float speed = glm::length(engine::Vec2(v.x, v.z));
  if (_footsteps.Advance(bank->footsteps(), speed, engine::Time::deltaTime()))
    PlaySoundAt("Footstep", player->transform().position());
}

void GameAudio::LateUpdate() {
  if (!engine::Audio::mixer()) return;
  const engine::RenderView view = engine::SceneView(scene());
  const PlayerController* player = Player();
  // Without a player the listener sits at the camera. The second argument is the view's own x axis
  // turned into world space.
  engine::Audio::SetListener(player ? player->transform().position() : view.position,
                             view.rotation * engine::Vec3(1, 0, 0));
}

}  // namespace game
