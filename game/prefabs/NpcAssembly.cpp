/*
 * Adds behaviour to a guard's or hostage's body from the data record of its look.
 * PrepareNpcAssembly comes first, because the assemblers look effects up in the catalogue by name
 * while they build. Each assembler finds its record, leaves the body as it is if there is none,
 * then adds the common parts, movement and combat in that order, since the sight fan needs the
 * sensor's eye. Movement is given the address of the record's configuration, so the NpcData must
 * outlive the characters built from it.
 */
#include "game/prefabs/NpcAssembly.hpp"

#include <algorithm>
#include <set>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/data/Art.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/NpcData.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/npc/EnemyCombatController.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/npc/SensorManager.hpp"
#include "game/npc/SightFan.hpp"
#include "game/prefabs/EffectPrefabs.hpp"
#include "game/prefabs/PrefabParts.hpp"

namespace game {

namespace {

using engine::GameObject;

constexpr float kMarkHeight = 2.1f;  // markers float above the head

// The record of `look` in `kinds`, or none with one error line per look and run.
const NpcKindData* Record(const NpcKindData* kind, const std::string& look) {
  if (kind) return kind;
  static std::set<std::string> reported;
  // The insert succeeds only the first time a look is seen. Guards and hostages share this set, so
  // a look missing from both is still logged once.
  if (reported.insert(look).second)
    engine::Log::Error("{}: no record for the look \"{}\"", NpcDataPath(), look);
  return nullptr;
}

// A marker over the head: the rig's alert mark in `material`.
GameObject& Marker(GameObject& root, const char* name, const char* material, bool shown) {
  GameObject& mark = Child(root, name, {0, kMarkHeight, 0});
  mark.AddComponent<engine::MeshRenderer>(
      "AlertMark", std::vector<engine::MaterialRef>{Art::Get().Material(material, "unlit")});
  mark.SetActive(shown);
  return mark;
}

// The parts guards and hostages share: animator, agent, eye and sensor.
void AddCommon(GameObject& root, const NpcKindData& k, const NpcData& d) {
  root.AddComponent<engine::Animator>(engine::AnimatorController::Load(DataPath(d.animator)));
  auto& agent = root.AddComponent<engine::NavMeshAgent>();
  agent.radius = d.agentRadius;
  agent.speed = k.configuration.walkSpeed;
  agent.SetEnabled(false);  // joins the crowd when the game starts
  // The eye is a separate child so that sight starts at the record's eye height, not at the feet.
  // The sensor keeps it, and AddSightFan later reads it back from there.
  GameObject& eye = Child(root, "Eye", {0, k.sensor.eyeHeight, 0});
  auto& sensor = root.AddComponent<SensorManager>();
  sensor._losLayers = k.sensor.losLayers;
  sensor._losSensor = eye;
  sensor._coneOfVisionSize = k.sensor.coneOfVisionSize;
  sensor._proximityDetectionRadius = k.sensor.proximityDetectionRadius;
}

// Fills the fields of the base controller, so both movement types use it. The configuration is
// passed by address, not copied here. The idle mark starts visible and the once mark hidden, both
// at the same height.
void SetMovement(AIMovementController& move, const NpcKindData& k, const NpcData& d) {
  move._npcConfigurations = &k.configuration;
  move._groundLevel = d.groundLevel;
  move._aboveGroundLevel = d.aboveGroundLevel;
  move._groundLayer = d.groundLayers;
  move._idleExpression = Marker(move.gameObject(), "IdleMark", "VisionCone", true);
  move._onceExpression = Marker(move.gameObject(), "OnceMark", "LampLit", false);
}

// The fan on the ground shows the real cone out to the real sight range,
// cut where walls hide the floor from the eye.
void AddSightFan(EnemyCombatController& combat, const NpcKindData& k, const NpcData& d) {
  GameObject& root = combat.gameObject();
  // The smaller limit wins, so the fan never promises more than the guard can see: with a sight
  // distance of 10, an aggroRange of 12 would draw 10 and one of 6 would draw 6.
  const float range = std::min(k.configuration.aggroRange, SensorManager::kSightDistance);
  if (auto* rig = root.GetComponent<CharacterRig>())
    rig->SetVisionCone(float(k.sensor.coneOfVisionSize), range);
  engine::Transform* cone = root.transform().Find("VisionCone");
  // A body without a "VisionCone" child gets no fan, and _losIndicator is left unset here; the
  // rest of the guard still works from its own parts.
  if (!cone) return;
  auto& fan = cone->gameObject().AddComponent<SightFan>();
  // AddCommon must have run on this root before, since the sensor it adds is dereferenced here.
  fan._eye = root.GetComponent<SensorManager>()->_losSensor;
  fan._halfAngle = float(k.sensor.coneOfVisionSize);
  fan._range = range;
  // What hides the floor: what stops the sight ray, less what it looks for.
  fan._blockingLayers = k.sensor.losLayers & ~k.sensor.targetableLayers;
  fan._floorLayers = d.groundLayers;
  combat._losIndicator = cone->gameObject();
}

// Takes the base controller, so it serves guards and hostages alike. The death effect is resolved
// now, so its template has to be in the catalogue before the character is assembled.
void SetCombat(AICombatController& combat, const NpcKindData& k) {
  combat._targetableLayers = k.sensor.targetableLayers;
  combat.deathFX = engine::PrefabCatalogue::Find(k.deathFX);
}

}  // namespace

void PrepareNpcAssembly(const NpcData& data) {
  for (auto [a, b] : data.ignoreLayerPairs) engine::Physics::IgnoreLayerCollision(a, b);
  // A set, because several looks may name the same effect and it needs registering only once.
  std::set<std::string> effects;
  for (const auto& [look, k] : data.guards) effects.insert({k.deathFX, k.slamFX});
  for (const auto& [look, k] : data.hostages) effects.insert(k.chainBreakFX);
  for (const std::string& name : effects) {
    // An empty name means no effect. A template already registered under the name is kept, so
    // calling this again does not replace it.
    if (name.empty() || engine::PrefabCatalogue::Find(name)) continue;
    // The name is captured by copy: the set dies with this function, but the template is built
    // later.
    engine::PrefabCatalogue::Register(name,
                                      [name](GameObject& root) { AddEffect(root, name.c_str()); });
  }
}

void AssembleGuard(GameObject& root, const std::string& look, const NpcData& d) {
  const NpcKindData* k = Record(d.Guard(look), look);
  if (!k) return;
  AddCommon(root, *k, d);
  auto& move = root.AddComponent<EnemyMovementController>();
  SetMovement(move, *k, d);
  move._enemyMovementType = k->enemyMovementType;
  move._rotateSpeed = k->rotateSpeed;
  move._wanderWaitingTime = k->wanderWaitingTime;

  auto& combat = root.AddComponent<EnemyCombatController>();
  SetCombat(combat, *k);
  combat._slamFX = engine::PrefabCatalogue::Find(k->slamFX);
  combat._waitingTimeAfterSlam = k->waitingTimeAfterSlam;
  // The slam's volume is built together with the guard and switched off, so combat only has to
  // toggle an existing object through _smashCollider.
  GameObject& smash = Child(root, "Smash");
  smash.SetTag("Damage");
  smash.AddComponent<engine::BoxCollider>(k->smashSize, k->smashCenter, true);
  smash.SetActive(false);
  combat._smashCollider = smash;
  // Comes last because it needs both the sensor from AddCommon and the combat controller that
  // receives the indicator.
  AddSightFan(combat, *k, d);
}

void AssembleHostage(GameObject& root, const std::string& look, const NpcData& d) {
  const NpcKindData* k = Record(d.Hostage(look), look);
  if (!k) return;
  AddCommon(root, *k, d);
  auto& move = root.AddComponent<HostageMovementController>();
  SetMovement(move, *k, d);
  // The chain belongs to the body, which must therefore be built first. Without it the hostage
  // gets neither the reference nor the burst.
  if (engine::Transform* chain = root.transform().Find("BallAndChain")) {
    move._ballAndChain = chain->gameObject();
    GameObject& burst = Child(chain->gameObject(), "Burst");
    AddEffect(burst, k->chainBreakFX.c_str());
    for (auto* ps : burst.GetComponentsInChildren<engine::ParticleSystem>(true))
      ps->settings.playOnAwake = false;  // the rescue plays it
  }
  // Hostages use the base combat controller directly: target layers and a death effect, but no
  // slam and no sight fan.
  SetCombat(root.AddComponent<AICombatController>(), *k);
}

}  // namespace game
