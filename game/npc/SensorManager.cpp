/*
 * Picks the nearest object around an NPC and decides whether the NPC has noticed it.
 * SearchForTargets first runs RadialSearch, which updates _currentTarget and _shortestDistance,
 * then tests that target by proximity or by sight. The target outlives a failed test, so the
 * Current... methods can describe an object that has not been noticed. They fall back to the NPC's
 * own position when there is no target.
 */
#include "game/npc/SensorManager.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/level/CombatInterface.hpp"
#include "game/npc/AICombatController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PowerUpManager.hpp"

namespace game {

using engine::GameObject;
using engine::Vec3;

void SensorManager::Awake() {
  _combatInterface = GetComponent<CombatInterface>();
  _combatController = GetComponent<AICombatController>();
}

void SensorManager::SetTarget(GameObject* target) {
  if (target) _currentTarget = target;
}

GameObject* SensorManager::SearchForTargets(std::uint32_t _searchableLayers, float _searchRadius) {
  RadialSearch(_searchableLayers, _searchRadius);
  GameObject* target = _currentTarget.get();
  if (!target) return nullptr;
  // Closeness alone is enough, even behind a wall or in disguise. With a radius of 2, an object at
  // 1.5 is noticed at once, while one at 3 must pass all three sight tests.
  if (_shortestDistance <= _proximityDetectionRadius) return target;
  if (ValidateLineOfSight(*target) && ValidateConeOfVision(*target) && ValidateAppearance(target))
    return target;
  return nullptr;
}

void SensorManager::RadialSearch(std::uint32_t _searchableLayers, float _searchRadius) {
  const std::vector<engine::Collider*> found = engine::Physics::OverlapSphere(
      scene(), transform().position(), _searchRadius, _searchableLayers);
  if (found.empty()) return;
  std::vector<GameObject*> objects;
  objects.reserve(found.size());
  // An object with several colliders is listed several times, which does not change which one is
  // nearest.
  for (engine::Collider* c : found) objects.push_back(&c->gameObject());
  if (GameObject* nearest = CalculateNearestObject(objects)) SetTarget(nearest);
}

GameObject* SensorManager::CalculateNearestObject(const std::vector<GameObject*>& objects) {
  _shortestDistance = std::numeric_limits<float>::infinity();
  GameObject* result = nullptr;
  const Vec3 self = transform().position();
  for (GameObject* o : objects) {
    // The NPC's own collider may lie inside the sphere, and at distance 0 it would always win.
    if (o == &gameObject()) continue;
    const float d = glm::length(self - o->transform().position());
    // The strict comparison keeps the first of two equally near objects. If only the NPC itself
    // was found, the result is null and the distance stays infinite.
    if (d < _shortestDistance) {
      _shortestDistance = d;
      result = o;
    }
  }
  return result;
}

Vec3 SensorManager::EyePosition() const {
  const GameObject* eye = _losSensor.get();
  return eye ? eye->transform().position() : transform().position();
}

bool SensorManager::ValidateLineOfSight(GameObject& _candidate) const {
  const Vec3 origin = EyePosition();
  const Vec3 direction = engine::SafeNormalize(_candidate.transform().position() - origin);
  const auto hit = engine::Physics::Raycast(scene(), origin, direction, kSightDistance, _losLayers);
  // The first thing hit must be the candidate itself, so _losLayers has to include its layer as
  // well as those of the obstacles.
  return hit && hit->gameObject == &_candidate;
}

bool SensorManager::ValidateConeOfVision(GameObject& _candidate) const {
  const GameObject* eye = _losSensor.get();
  const engine::Transform& axis = eye ? eye->transform() : transform();
  const Vec3 to = engine::SafeNormalize(_candidate.transform().position() - axis.position());
  const float angle = engine::Angle(axis.forward(), to);
  // The limit applies to each side of the axis: a size of 45 gives a cone 90 degrees wide.
  return std::fabs(angle) <= float(_coneOfVisionSize);
}

// "Chameleon" hides its wearer even in motion, "Shapeshifter" only while it stands still. A
// candidate without a power-up is visible.
bool SensorManager::ValidateAppearance(GameObject* candidate) {
  if (!candidate) return true;
  const PowerUpManager* powerUps = candidate->GetComponent<PowerUpManager>();
  if (!powerUps || !powerUps->_currentPowerUp) return true;
  const std::string& name = powerUps->_currentPowerUp->powerUpName;
  if (name == "Chameleon") return false;
  if (name == "Shapeshifter") {
    const PlayerController* movement = candidate->GetComponent<PlayerController>();
    return movement && movement->isMoving;
  }
  return true;
}

CombatInterface* SensorManager::ValidateTargetCandidateForCombat(GameObject* candidate) const {
  if (!candidate) return nullptr;
  CombatInterface* combat = candidate->GetComponent<CombatInterface>();
  // Rules out the NPC itself and the dead, as well as objects that cannot fight.
  if (!combat || combat == _combatInterface.get() || combat->IsDead()) return nullptr;
  return combat;
}

float SensorManager::CurrentDistanceToTarget() {
  // This is the full distance, height included, and it is 0 without a target.
  _distanceToTarget = glm::length(transform().position() - CurrentTargetPosition());
  return _distanceToTarget;
}

Vec3 SensorManager::CurrentTargetPosition() const {
  const GameObject* target = _currentTarget.get();
  return target ? target->transform().position() : transform().position();
}

Vec3 SensorManager::CurrentTargetLeveledPosition() const {
  const Vec3 t = CurrentTargetPosition();
  return {t.x, transform().position().y, t.z};
}

Vec3 SensorManager::CurrentDirectionToTarget() const {
  // Levelling removes the height: from (0, 1, 0) to a target at (3, 5, 4) the offset is (3, 0, 4)
  // and the result (0.6, 0, 0.8).
  const Vec3 offset = CurrentTargetLeveledPosition() - transform().position();
  // Normalising a vector of no length would divide by zero; this also covers having no target.
  if (glm::length(offset) < 1e-5f) return engine::vec3::zero;
  return glm::normalize(offset);
}

}  // namespace game
