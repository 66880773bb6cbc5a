// A scene for guards and hostages: the player's scene (rooms, session,
// interface, level controller) with the NPC templates, a stand-in combatant
// that never dies, and a hand-made sensor probe.
#pragma once

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "game/level/CombatInterface.hpp"
#include "game/npc/AIMovementController.hpp"
#include "game/npc/EnemyCombatController.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/npc/SensorManager.hpp"
#include "game/player/PowerUp.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace hexcape::testing {

// A combatant on the player's layer that takes no harm.
class Dummy : public game::CombatInterface {
 public:
  bool dead = false;
  int damage = 0;
  bool IsDead() override { return dead; }
  bool IsAggro() override { return false; }
  engine::GameObject& GetTransform() override { return gameObject(); }
  void Damage(std::int32_t amount, CombatInterface*) override { damage += amount; }
  void Heal(std::int32_t) override {}
  std::int32_t GetAttackValue() override { return 0; }
};

struct NpcScene : PlayerScene {
  // A template instance at `at`, facing +z.
  engine::GameObject& Npc(const std::string& name, engine::Vec3 at) {
    return scene().Instantiate(*engine::PrefabCatalogue::Find(name), at, engine::QuatIdentity());
  }
  game::EnemyCombatController& Guard(engine::Vec3 at, const std::string& look = "Guard") {
    return *Npc(look, at).GetComponent<game::EnemyCombatController>();
  }
  // A never-dying target on the player's layer.
  Dummy& Target(engine::Vec3 at, const char* name = "Dummy") {
    engine::Scene::Batch batch(scene());
    engine::GameObject& o = scene().CreateObject(name);
    o.SetLayer(game::kPlayerLayer);
    o.transform().SetPosition(at);
    o.AddComponent<engine::CapsuleCollider>(0.3f, 1.6f, 1, engine::Vec3(0, 0.8f, 0));
    return o.AddComponent<Dummy>();
  }
  // A hand-made NPC of `config` at `at` facing +z: agent, sensor, base
  // movement and combat; `flee` is its flee point, if any.
  game::AIMovementController& Walker(const game::NPCConfigurations& config, engine::Vec3 at,
                                     engine::GameObject* flee = nullptr) {
    engine::Scene::Batch batch(scene());
    engine::GameObject& o = scene().CreateObject("Walker");
    o.transform().SetPosition(at);
    o.AddComponent<engine::NavMeshAgent>().SetEnabled(false);
    o.AddComponent<game::SensorManager>();
    auto& move = o.AddComponent<game::AIMovementController>();
    move._npcConfigurations = &config;
    move._fleeDirection = flee;
    o.AddComponent<game::AICombatController>();
    return move;
  }
  // A bare sensor at `at` facing +z: its eye 1.3 above, seeing walls and the player.
  game::SensorManager& Probe(engine::Vec3 at, int cone, float proximity) {
    engine::Scene::Batch batch(scene());
    engine::GameObject& o = scene().CreateObject("Probe");
    o.transform().SetPosition(at);
    engine::GameObject& eye = scene().CreateObject("Eye", &o.transform());
    eye.transform().SetLocalPosition({0, 1.3f, 0});
    auto& s = o.AddComponent<game::SensorManager>();
    s._losSensor = eye;
    s._losLayers = (1u << 9) | (1u << game::kPlayerLayer);
    s._coneOfVisionSize = cone;
    s._proximityDetectionRadius = proximity;
    return s;
  }
};

inline constexpr std::uint32_t kPlayerMask = 1u << game::kPlayerLayer;

}  // namespace hexcape::testing
