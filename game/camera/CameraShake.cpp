/*
 * Turns game events into a vibration and a camera shake. Start subscribes to deaths, attacks, wall
 * breaks and lesser events; the strong ones pass through React, the lesser ones only vibrate.
 * ShakeCamera sets the noise gain and lets a tween bring it down to 0, with every write going
 * through SetGain.
 */
#include "game/camera/CameraShake.hpp"

#include "engine/camera/VirtualCamera.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/data/ShakeData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Side.hpp"
#include "game/npc/EnemyCombatController.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/PlayerSettings.hpp"

namespace game {

void CameraShake::SetDesignerValues(const ShakeData& data) {
  _playerDeathShake = data.playerDeath;
  _enemyAttackShake = data.enemyAttack;
  _enemyDeathShake = data.enemyDeath;
  _wallBreakShake = data.wallBreak;
  _bossAttackShake = data.bossAttack;
}

void CameraShake::Start() {
  if (engine::VirtualCamera* camera = _inGameCamera.get()) _multiChannelPerlin = &camera->noise;
  _playerDeath = PlayerCombat::PlayerDeath.Subscribe([this] { OnPlayerDeath(); });
  _enemyAttack = EnemyCombatController::EnemyAttack.Subscribe([this] { OnEnemyAttack(); });
  _enemyDeath = EnemyCombatController::EnemyDeath.Subscribe([this] { OnEnemyDeath(); });
  _pickPowerUp = PowerUpManager::PickPowerUp.Subscribe([this] { Vibrate(); });
  _npcRescued = LevelController::OnNpcRescued.Subscribe([this] { Vibrate(); });
  // GameEnd belongs to the session object, unlike the events above, so it is only joined if a
  // session exists by now.
  if (GameManager* session = GameManager::Singleton.get())
    _gameEnd = session->GameEnd.Subscribe([this] { Vibrate(); });
  _wallBreak = Side::WallBreak.Subscribe([this] { OnWallBreak(); });
  // Turning the shake off in the settings stills a running one too.
  _settingsChanged = PlayerSettings::Changed.Subscribe([this] {
    // Other strengths need no action here, since ShakeCamera reads the setting when the next shake
    // begins.
    if (PlayerSettings::ShakeStrength() <= 0) StopShaking();
  });
  engine::Haptics::SetEnabled(true);
}

// _multiChannelPerlin points into the camera itself, so it is handed out only while the camera
// reference holds.
engine::NoiseStage* CameraShake::Noise() const {
  return _inGameCamera ? _multiChannelPerlin : nullptr;
}

float CameraShake::gain() const {
  const engine::NoiseStage* noise = Noise();
  return noise ? noise->amplitudeGain : 0.0f;
}

void CameraShake::SetGain(float gain) {
  if (engine::NoiseStage* noise = Noise()) noise->amplitudeGain = gain;
  for (const engine::Ref<engine::VirtualCamera>& camera : _shakenWithInGame)
    if (engine::VirtualCamera* c = camera.get()) c->noise.amplitudeGain = gain;
}

void CameraShake::StopShaking() {
  // The tweens go first; one left running would write its own gain over the 0. Kill finds them by
  // the target that ShakeCamera gives them.
  engine::Tweens::Kill(*this);
  SetGain(0);
}

void CameraShake::ShakeCamera(const CameraShakeSettings& p_shakeSettings) {
  if (!Noise()) return;
  // An amplitude of 2 at a strength of 0.5 starts the gain at 1. A product or duration of 0 or
  // less means stop, which also ends an earlier shake.
  const float start = p_shakeSettings.amplitude * PlayerSettings::ShakeStrength();
  if (p_shakeSettings.duration <= 0 || start <= 0) {
    StopShaking();
    return;
  }
  SetGain(start);
  // Each shake falls from its own start: a running one keeps writing the
  // gain until it ends, and does not set where a new one begins.
  engine::Tweens::To<float>(
      scene(), [start] { return start; }, [this](float value) { SetGain(value); }, 0.0f,
      p_shakeSettings.duration)
      .SetTarget(this);
}

void CameraShake::Vibrate() {
  const GameManager* session = GameManager::Singleton.get();
  if (session && session->data.isHapticsOn) engine::Haptics::Vibrate();
}

// The vibration does not depend on the shake strength, so players who turned shaking off still
// feel it.
void CameraShake::React(const CameraShakeSettings& settings) {
  Vibrate();
  ShakeCamera(settings);
}

void CameraShake::OnPlayerDeath() {
  React(_playerDeathShake);
}
void CameraShake::OnEnemyAttack() {
  React(_enemyAttackShake);
}
void CameraShake::OnEnemyDeath() {
  React(_enemyDeathShake);
}
void CameraShake::OnWallBreak() {
  React(_wallBreakShake);
}
// Reached by a direct call through the camera rig rather than by a subscription in Start.
void CameraShake::OnBossAttack() {
  React(_bossAttackShake);
}

}  // namespace game
