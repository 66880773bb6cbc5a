// What the level tells the camera rig and the hostage counter, and what it
// hears of the session. The camera rig, the interface and the session
// controller implement these; the level reaches them through its designer
// reference and the singletons below.
#pragma once

#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
}

namespace game {

class CameraRig : public engine::Component {
 public:
  // The cameras follow `p_player`.
  virtual void Init(engine::GameObject& p_player) = 0;
  // The detection focus on the guard `p_enemy`.
  virtual void GetDetected(engine::GameObject& p_enemy) = 0;
  virtual void SetBossCamera() = 0;
  // The in-game camera follows `p_target` (none: nothing).
  virtual void SetFollowTarget(engine::GameObject* /*p_target*/) {}
  // A boss strike became live: the shake's boss reaction. A rig without
  // shake and vibration does nothing.
  virtual void OnBossAttack() {}
  // Play begins; the level ended.
  virtual void StartGame() = 0;
  virtual void SetResultsCamera() = 0;
  // A power-up's field of view for the game camera; 0 or less: its base one.
  virtual void UpdateFOV(std::int32_t _fov) = 0;
};

class NpcCounter : public engine::Component {
 public:
  // The counter of the current scene; reads none once destroyed.
  static inline engine::Ref<NpcCounter> counterSingleton;
  virtual void SetNPCAmount(int p_rescued, int p_total) = 0;
};

// The end of the level, as the session controller raises it.
class LevelEnd : public engine::Component {
 public:
  // The session of the current scene; reads none once destroyed.
  static inline engine::Ref<LevelEnd> levelEndSingleton;
  // Raised once when the level ends, won or lost.
  virtual engine::Event<>& GameEndEvent() = 0;
};

}  // namespace game
