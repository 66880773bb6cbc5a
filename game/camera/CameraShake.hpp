// CameraShake: the physical feedback of the game's big moments. A shake sets
// the in-game camera's noise gain to the shake's amplitude and tweens it to 0
// over the shake's duration; a vibration plays the haptics' default pulse
// while the save record has haptics on. From its Start until it is destroyed
// with the scene it listens to the player's death, the guards' slams and
// deaths, broken walls (vibration and shake) and to pickups, rescues and the
// level's end (vibration only).
//
// The player's shake strength (PlayerSettings) scales every shake's gain;
// at 0, or with reduced motion, the noise stays off. Cameras in
// `_shakenWithInGame` (the boss-fight camera, live while the boss strikes)
// take the same gain as the in-game camera.
#pragma once

#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "game/camera/CameraFeedback.hpp"

namespace engine {
struct NoiseStage;
class VirtualCamera;
}  // namespace engine

namespace game {

struct ShakeData;

class CameraShake : public CameraFeedback {
 public:
  // Designer values.
  CameraShakeSettings _playerDeathShake;
  CameraShakeSettings _enemyAttackShake;
  CameraShakeSettings _enemyDeathShake;
  CameraShakeSettings _wallBreakShake;
  CameraShakeSettings _bossAttackShake;
  engine::Ref<engine::VirtualCamera> _inGameCamera;
  std::vector<engine::Ref<engine::VirtualCamera>> _shakenWithInGame;

  // Hands the designer's values of `data` to the five shakes.
  void SetDesignerValues(const ShakeData& data);

  // A shake of no duration stops every running one at once.
  void ShakeCamera(const CameraShakeSettings& p_shakeSettings) override;
  void Vibrate() override;
  void OnPlayerDeath();
  void OnEnemyAttack();
  void OnEnemyDeath();
  void OnWallBreak();
  void OnBossAttack() override;

  // The noise gain now (0 without a camera).
  float gain() const;

 protected:
  void Start() override;

 private:
  // Vibrates, then shakes with `settings`.
  void React(const CameraShakeSettings& settings);
  // Stops the running shakes and the noise.
  void StopShaking();
  // Writes the noise gain of every shaken camera.
  void SetGain(float gain);
  // The in-game camera's noise stage while that camera exists.
  engine::NoiseStage* Noise() const;

  engine::NoiseStage* _multiChannelPerlin = nullptr;
  engine::Subscription _playerDeath, _enemyAttack, _enemyDeath, _pickPowerUp, _npcRescued, _gameEnd,
      _wallBreak, _settingsChanged;
};

}  // namespace game
