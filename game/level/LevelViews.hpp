// What the level controller tells the camera rig and the hostage counter.
// The camera rig and the interface implement these; the level reaches them
// through its designer reference and the counter's singleton.
#pragma once

#include "engine/core/Component.hpp"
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
  // Play begins; the level ended.
  virtual void StartGame() = 0;
  virtual void SetResultsCamera() = 0;
};

class NpcCounter : public engine::Component {
 public:
  // The counter of the current scene; reads none once destroyed.
  static inline engine::Ref<NpcCounter> counterSingleton;
  virtual void SetNPCAmount(int p_rescued, int p_total) = 0;
};

}  // namespace game
