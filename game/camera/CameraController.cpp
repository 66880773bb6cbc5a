/*
 * Switches between virtual cameras by giving them priorities and steers the in-game camera's view.
 * Init hands the player to the cameras, StartGame brings up the in-game one, and the boss and
 * results calls push the others down to 0. The field of view is never set directly by these
 * events: they change _currentFOV, and Update eases the camera towards it while a session is
 * playing. Focus borrows the in-game camera for a while and gives it back through a delayed call.
 */
#include "game/camera/CameraController.hpp"

#include <algorithm>

#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "game/data/CameraData.hpp"
#include "game/level/LevelRules.hpp"
#include "game/maze/Tile.hpp"
#include "game/session/GameManager.hpp"

namespace game {

namespace {

constexpr float kMainMenuDelay = 2;  // seconds after Init
constexpr int kMainMenuPriority = 2;
constexpr int kInGamePriority = 3;

// Also lowers: the boss and results switches pass 0 to take a camera out of the contest. An
// unassigned camera is skipped.
void Raise(engine::Ref<engine::VirtualCamera>& camera, int priority) {
  if (engine::VirtualCamera* c = camera.get()) c->SetPriority(priority);
}

void Follow(engine::Ref<engine::VirtualCamera>& camera, engine::GameObject* target) {
  if (engine::VirtualCamera* c = camera.get()) c->follow = target;
}

}  // namespace

void CameraController::SetDesignerValues(const CameraData& data) {
  _baseFOV = data.baseFOV;
  _detectedFOV = data.detectedFOV;
  _zoomInFOV = data.zoomInFOV;
  _currentFOV = data.currentFOV;
  _assistModeFoVIncrease = data.assistModeFoVIncrease;
  _assistModeFoVChangeSpeed = data.assistModeFoVChangeSpeed;
  _detectedTransitionDuration = data.detectedTransitionDuration;
  overViewOffset = data.overView.offset;
}

// The level may not have its entrance and exit yet, in which case framing does nothing here and
// Init repeats it.
void CameraController::Start() {
  _gameManager = GameManager::Singleton.get();
  FrameOverView();
}

// With the entrance at (0,0,0), the exit at (10,0,20) and an offset of (0,30,-12), the camera
// lands at (5,30,-2).
void CameraController::FrameOverView() {
  engine::VirtualCamera* camera = _overViewCamera.get();
  const LevelRules* level = LevelRules::current.get();
  if (!camera || !level) return;
  const Tile* entrance = level->Entrance();
  const Tile* exit = level->Exit();
  if (!entrance || !exit) return;
  const engine::Vec3 middle =
      (entrance->transform().position() + exit->transform().position()) * 0.5f;
  camera->transform().SetPosition(middle + overViewOffset);
}

void CameraController::Init(engine::GameObject& p_player) {
  _player = p_player;
  Follow(_resultsCamera, &p_player);
  Follow(_bossFightCamera, &p_player);
  // Play may have started before the player was placed.
  if (engine::VirtualCamera* inGame = _inGameCamera.get(); inGame && !inGame->follow)
    inGame->follow = p_player;
  FrameOverView();
  // If play starts within this delay, the menu camera still arrives at priority 2, below the
  // in-game camera's 3.
  Invoke(kMainMenuDelay, [this] {
    Follow(_mainMenuCam, _player.get());
    Raise(_mainMenuCam, kMainMenuPriority);
  });
}

void CameraController::StartGame() {
  Follow(_inGameCamera, _player.get());
  Raise(_inGameCamera, kInGamePriority);
}

// With every other camera at 0, a priority of 1 is enough to win.
void CameraController::SetBossCamera() {
  Raise(_overViewCamera, 0);
  Raise(_inGameCamera, 0);
  Raise(_bossFightCamera, 1);
  Raise(_resultsCamera, 0);
  Raise(_mainMenuCam, 0);
}

void CameraController::OnBossAttack() {
  if (CameraFeedback* feedback = cameraShake.get()) feedback->OnBossAttack();
}

void CameraController::SetResultsCamera() {
  Raise(_overViewCamera, 0);
  Raise(_inGameCamera, 0);
  Raise(_resultsCamera, 1);
  Raise(_mainMenuCam, 0);
  // Of equal priorities the latest raised is live: after a boss fight the
  // results camera still takes over from the boss-fight camera.
  if (engine::VirtualCamera* results = _resultsCamera.get()) results->Prioritize();
}

// A zero shake is not simply ignored: CameraShake answers it by stopping a shake already running.
// The vibration still happens.
void CameraController::GetDetected(engine::GameObject& p_enemy) {
  Focus(p_enemy, _zoomInFOV, _detectedTransitionDuration, _detectedFOV, CameraShakeSettings(0, 0),
        HapticSettings(0, 0, 0));
}

void CameraController::GetUndetected() {
  _currentFOV = _baseFOV;
}

void CameraController::UpdateFOV(std::int32_t _fov) {
  _currentFOV = OrBase(_fov);
}

// Cuts the follow target over at once, while the field of view only eases. The haptic settings are
// not used; each focus asks for the same single vibration.
void CameraController::Focus(engine::GameObject& p_target, std::int32_t p_initialInFOV,
                             float p_duration, std::int32_t p_finalPoV,
                             const CameraShakeSettings& p_shakeSettings,
                             const HapticSettings& /*p_hapticSettings*/) {
  engine::VirtualCamera* camera = _inGameCamera.get();
  if (!camera) return;
  // A focus during a focus returns, when it ends, to what the camera
  // followed before the first one.
  if (!_focusing) _focusReturn = camera->follow;
  _focusing = true;
  camera->follow = &p_target;
  _currentFOV = OrBase(p_initialInFOV);
  if (CameraFeedback* feedback = cameraShake.get()) {
    feedback->ShakeCamera(p_shakeSettings);
    feedback->Vibrate();
  }
  // If focus 1 lasts 3 seconds and focus 2 begins after 1, the end of focus 1 finds _focusId at 2
  // and does nothing, so focus 2 keeps its full time.
  const std::uint32_t id = ++_focusId;
  Invoke(p_duration, [this, id, p_finalPoV] {
    if (id != _focusId) return;
    _focusing = false;
    // The remembered target may be gone with its scene object: back to the player.
    engine::GameObject* back = _focusReturn ? _focusReturn.get() : _player.get();
    Follow(_inGameCamera, back);
    _currentFOV = OrBase(p_finalPoV);
  });
}

// During a focus this lasts only until the focus ends, which puts the remembered target back.
void CameraController::SetFollowTarget(engine::GameObject* _targetToBeSet) {
  Follow(_inGameCamera, _targetToBeSet);
}

void CameraController::SetLookAtTarget(engine::GameObject* _targetToBeSet) {
  if (engine::VirtualCamera* c = _inGameCamera.get()) c->lookAt = _targetToBeSet;
}

void CameraController::SetPriority(std::int32_t _priority) {
  Raise(_inGameCamera, _priority);
}

void CameraController::Update() {
  // A session controller created after this rig started is taken when it comes.
  if (!_gameManager) _gameManager = GameManager::Singleton.get();
  const GameManager* session = _gameManager.get();
  engine::VirtualCamera* camera = _inGameCamera.get();
  if (!session || !camera || !session->isPlaying) return;
  const float dt = engine::Time::deltaTime();
  const int assist = session->AssitMode() == 1 ? 1 : 0;
  if (assist == 1) {
    // The bonus grows by speed times time up to its limit, which must not be negative because
    // clamp needs ordered bounds. Leaving assist mode keeps the bonus but multiplies it by 0, so
    // turning it on again resumes from there.
    _assistModeFoVBonus = std::clamp(_assistModeFoVBonus + dt * _assistModeFoVChangeSpeed, 0.0f,
                                     _assistModeFoVIncrease);
  }
  const float desired = float(_currentFOV) + _assistModeFoVBonus * float(assist);
  // Closes a share of the gap equal to the frame time: from 40 towards 60, a frame of 0.02 seconds
  // gives 40.4. The clamp stops a frame longer than a second from overshooting.
  camera->fieldOfView += (desired - camera->fieldOfView) * std::clamp(dt, 0.0f, 1.0f);
}

}  // namespace game
