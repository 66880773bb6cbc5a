// What the camera rig and the boss ask of the shake and vibration component:
// one shake of the in-game camera, one vibration, the boss's strike. The
// shake component implements it; the rig reaches it through its
// `cameraShake` reference.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

struct CameraShakeSettings {
  CameraShakeSettings() = default;
  CameraShakeSettings(float p_amplitude, float p_duration)
      : amplitude(p_amplitude), duration(p_duration) {}
  float amplitude = 0;  // noise amplitude gain at the start
  float duration = 0;   // seconds for the gain to fall to 0
};

struct HapticSettings {
  HapticSettings() = default;
  HapticSettings(float p_intensity, float p_sharpness, float p_duration)
      : intensity(p_intensity), sharpness(p_sharpness), duration(p_duration) {}
  float intensity = 0;
  float sharpness = 0;
  float duration = 0;  // seconds
};

class CameraFeedback : public engine::Component {
 public:
  virtual void ShakeCamera(const CameraShakeSettings& p_shakeSettings) = 0;
  // One vibration if the player's haptics are on.
  virtual void Vibrate() = 0;
  // The boss's strike or smash became live: a vibration and the boss shake.
  virtual void OnBossAttack() = 0;
};

}  // namespace game
