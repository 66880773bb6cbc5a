/*
 * Frees a hostage when it is given a target and, separately, reacts to the alarm.
 * SetMovementTarget leads to FreeHostage, whose _isFree flag lets the rescue happen once, while
 * PlayerDetected changes speed and animation whether or not the hostage is free.
 */
#include "game/npc/HostageMovementController.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/level/LevelRules.hpp"
#include "game/maze/Tile.hpp"

namespace game {

void HostageMovementController::SetMovementTarget(engine::GameObject* _targetCandidate) {
  // A goal set by the level takes precedence over the candidate passed in.
  if (const LevelRules* level = LevelRules::current.get())
    if (engine::GameObject* goal = level->HostageGoal()) _targetCandidate = goal;
  _currentMovementTarget = _targetCandidate;
  FreeHostage();
}

void HostageMovementController::PlayerDetected() {
  SetAnimatorFloat("Speed", 1);
  SetAnimatorTrigger("Alert");
  if (engine::NavMeshAgent* agent = _navmeshAgent.get())
    agent->speed = GetNPCConfigurations().runSpeed;
  // The rig's pose stands in for a missing animator, and is left alone after the rescue so that
  // Pose::Alert does not replace Pose::Freed.
  if (auto* rig = GetComponent<CharacterRig>(); rig && !_animator && !_isFree)
    rig->SetPose(Pose::Alert);
  isAlerted = true;
}

void HostageMovementController::FreeHostage() {
  if (_isFree) return;
  _isFree = true;
  if (engine::Animator* a = _animator.get()) {
    // The type is set before the trigger, so it is in place when the animator reacts to "Freed".
    a->SetFloat("CelebrationType", float(engine::Random::Range(0, 4)));
    a->SetTrigger("Freed");
  } else if (auto* rig = GetComponent<CharacterRig>()) {
    rig->SetPose(Pose::Freed);
  }
  if (engine::GameObject* chain = _ballAndChain.get()) {
    if (auto* burst = chain->GetComponentInChildren<engine::ParticleSystem>(true)) {
      // The burst leaves the chain before the chain is deactivated below; as its child it would
      // vanish with it. From here it needs its own Destroy.
      burst->transform().SetParent(nullptr, true);
      burst->gameObject().SetActive(true);
      burst->Play();
      scene().Destroy(burst->gameObject(), kBurstLife);
    }
    chain->SetActive(false);
  }
  engine::Log::Info("detected");
  ShowOnceExpression();
  if (LevelRules* level = LevelRules::current.get()) level->NPCRescued(*this);
}

}  // namespace game
