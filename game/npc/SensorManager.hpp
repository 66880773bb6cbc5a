// SensorManager: what an NPC attends to and whether it has noticed it. The
// nearest object of the searched layers becomes the current target; it is
// noticed within the proximity radius, or by sight: a clear ray from the eye
// (at most kSightDistance long), inside the eye's cone, and looks that do
// not hide it.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
}

namespace game {

class AICombatController;
class CombatInterface;

class SensorManager : public engine::Component {
 public:
  // Length of every sight ray, whatever the search radius.
  static constexpr float kSightDistance = 25.0f;

  engine::Ref<CombatInterface> _combatInterface;      // the NPC's own, found at creation
  engine::Ref<AICombatController> _combatController;  // found at creation
  std::uint32_t _losLayers = 0;                       // designer: what the sight ray meets
  engine::Ref<engine::GameObject> _losSensor;         // designer: the eye
  std::int32_t _coneOfVisionSize = 0;                 // designer: half-angle, degrees
  float _proximityDetectionRadius = 0;                // designer

  void NoTarget() { _currentTarget = nullptr; }
  // None is ignored: the old target stays.
  void SetTarget(engine::GameObject* target);
  // The current target when noticed, else none.
  engine::GameObject* SearchForTargets(std::uint32_t _searchableLayers, float _searchRadius);
  CombatInterface* ValidateTargetCandidateForCombat(engine::GameObject* candidate) const;
  static bool ValidateAppearance(engine::GameObject* candidate);

  engine::GameObject* CurrentTarget() const { return _currentTarget.get(); }
  float CurrentDistanceToTarget();
  engine::Vec3 CurrentTargetPosition() const;
  engine::Vec3 CurrentTargetLeveledPosition() const;
  // Horizontal unit vector to the target; zero when it is straight above or below.
  engine::Vec3 CurrentDirectionToTarget() const;
  float shortestDistance() const { return _shortestDistance; }

 protected:
  void Awake() override;

 private:
  void RadialSearch(std::uint32_t _searchableLayers, float _searchRadius);
  engine::GameObject* CalculateNearestObject(const std::vector<engine::GameObject*>& objects);
  bool ValidateLineOfSight(engine::GameObject& _candidate) const;
  bool ValidateConeOfVision(engine::GameObject& _candidate) const;
  engine::Vec3 EyePosition() const;

  engine::Ref<engine::GameObject> _currentTarget;
  float _distanceToTarget = 0;
  float _shortestDistance = 0;
};

}  // namespace game
