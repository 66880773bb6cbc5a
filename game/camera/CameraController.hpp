// CameraController: the rig of five virtual cameras. It picks the live one
// by their priorities as the level goes from the main menu to play, the boss
// fight and the results, gives them their follow targets, and eases the
// in-game camera's field of view towards the base value, a power-up's value,
// the zoom onto the guard who spotted the player and the detection view,
// widened little by little in assist mode.
#pragma once

#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/camera/CameraFeedback.hpp"
#include "game/level/LevelViews.hpp"

namespace engine {
class GameObject;
class VirtualCamera;
}  // namespace engine

namespace game {

class GameManager;
struct CameraData;

class CameraController : public CameraRig {
 public:
  // Designer: the cameras and values.
  engine::Ref<engine::GameObject> _player;  // set by Init
  engine::Ref<engine::VirtualCamera> _overViewCamera;
  engine::Ref<engine::VirtualCamera> _inGameCamera;
  engine::Ref<engine::VirtualCamera> _bossFightCamera;
  engine::Ref<engine::VirtualCamera> _resultsCamera;
  engine::Ref<engine::VirtualCamera> _mainMenuCam;
  std::int32_t _baseFOV = 40;
  std::int32_t _detectedFOV = 40;
  std::int32_t _zoomInFOV = 40;
  std::int32_t _currentFOV = 40;
  float _assistModeFoVIncrease = 0;     // degrees
  float _assistModeFoVChangeSpeed = 0;  // degrees per second
  float _detectedTransitionDuration = 0;
  // Scene: shake and vibration (none: the focus neither shakes nor vibrates).
  engine::Ref<CameraFeedback> cameraShake;

  // Where the over-view looks from, relative to the maze's middle.
  engine::Vec3 overViewOffset{0, 30, -12};

  // Hands the designer's values of `data` to the fields they fill.
  void SetDesignerValues(const CameraData& data);

  void Init(engine::GameObject& p_player) override;
  void StartGame() override;
  void SetBossCamera() override;
  // Hands the boss strike to the shake and vibration component.
  void OnBossAttack() override;
  void SetResultsCamera() override;
  void GetDetected(engine::GameObject& p_enemy) override;
  void GetUndetected();
  // A power-up's field of view; 0 or less: the base one.
  void UpdateFOV(std::int32_t _fov);
  void Focus(engine::GameObject& p_target, std::int32_t p_initialInFOV, float p_duration,
             std::int32_t p_finalPoV, const CameraShakeSettings& p_shakeSettings,
             const HapticSettings& p_hapticSettings);
  void SetFollowTarget(engine::GameObject* _targetToBeSet) override;
  void SetLookAtTarget(engine::GameObject* _targetToBeSet);
  void SetPriority(std::int32_t _priority);

  float assistModeFoVBonus() const { return _assistModeFoVBonus; }

 protected:
  void Start() override;
  void Update() override;

 private:
  // Puts the over-view above the middle of the way from entrance to exit.
  void FrameOverView();
  std::int32_t OrBase(std::int32_t fov) const { return fov > 0 ? fov : _baseFOV; }

  engine::Ref<GameManager> _gameManager;
  float _assistModeFoVBonus = 0;
  // Only the latest focus ends: an earlier one's end is ignored.
  std::uint32_t _focusId = 0;
  bool _focusing = false;
  engine::Ref<engine::GameObject> _focusReturn;
};

}  // namespace game
