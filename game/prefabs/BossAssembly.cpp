/*
 * Checks the boss fight's data and works out its shared parts once, then builds the arena from
 * them: bridge, floor, walls, boss, trigger tile and way out. Both RegisterBossPrefabs overloads
 * go through MakeParts, which throws on bad data before the template is registered. The registered
 * builder shares the finished parts read-only. Order matters inside BuildArena: the boss comes
 * before the trigger tile, which needs its controller, and in BuildBoss the damage volumes come
 * before the telegraphs, which take them from the controller.
 */
#include "game/prefabs/BossAssembly.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/anim/Animator.hpp"
#include "engine/core/DataReader.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/data/Art.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/BossData.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/models/BossModels.hpp"
#include "game/models/MazeModels.hpp"
#include "game/npc/BossArenaWall.hpp"
#include "game/npc/BossController.hpp"
#include "game/npc/BossTelegraph.hpp"
#include "game/npc/BossTile.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/npc/TriggerDetector.hpp"
#include "game/prefabs/EffectPrefabs.hpp"
#include "game/prefabs/PrefabParts.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kMarkLift = 0.03f;  // telegraphs float this far above the floor
// Where the bridge starts: the exit door, on the room's flat side toward +x.
constexpr float kDoorX = 0.5f * kRoomWidth - 0.05f;

// What the arena's pieces stand on and touch.
struct Layers {
  // ArenaLayers fills these by position, and all are plain ints, so reordering them here without
  // changing it there would still compile and would swap the layers.
  int floor, wall, trigger, npc;
};

// Floor, wall and trigger layers come from the maze's settings, so the arena follows the maze when
// those change; only the npc layer is a constant.
Layers ArenaLayers() {
  const MazeSettings& m = DefaultMazeContent().settings;
  return {m.floorLayer, m.wallLayer, m.characterTriggerLayer, kNpcLayer};
}

// Everything the template needs, worked out once per registration.
struct BossParts {
  // A copy, because the registered builder may run long after the BossData passed to
  // RegisterBossPrefabs is gone.
  BossData data;
  CharacterLook look;
  std::shared_ptr<const engine::AnimatorController> animator;
  std::shared_ptr<const engine::ColliderMesh> floorHull;
  // Worked out in MakeParts and used for both the bridge's model and its collider, so the two
  // agree in length.
  float bridgeLength = 1;
};

engine::DataError BadData(const std::string& field, const std::string& expected,
                          const std::string& got) {
  return engine::DataError(BossDataPath(), field, expected, ", got \"" + got + "\"");
}

// The boss's state machine must hold what the controller sets and the
// clips must call what it answers.
std::shared_ptr<const engine::AnimatorController> BossAnimator(const BossData& d) {
  // Only the parameters are checked here. A missing clip event raises no error; EventTime falls
  // back to 0.5 for it.
  auto controller = engine::AnimatorController::Require(DataPath(d.animator));
  const auto has = [&](const char* name, engine::AnimatorParameterType type) {
    const int i = controller->FindParameter(name);
    // The type counts as well as the name: a 'Smash' declared as a Float is refused just like a
    // missing one, whose index is negative.
    return i >= 0 && controller->parameters()[std::size_t(i)].type == type;
  };
  if (!has("Smash", engine::AnimatorParameterType::Trigger) ||
      !has("Attack", engine::AnimatorParameterType::Trigger) ||
      !has("RotateDir", engine::AnimatorParameterType::Float))
    throw BadData("animator",
                  "an animator with the triggers 'Smash' and 'Attack' and the float "
                  "'RotateDir'",
                  d.animator);
  return controller;
}

// Throws a DataError at the first field that fails, in the order look, animator, effects. The
// geometry after the checks is derived from the arena's numbers alone.
BossParts MakeParts(const BossData& d) {
  BossParts p;
  p.data = d;
  const auto& looks = Art::Get().characters();
  const auto look = looks.find(d.look);
  if (look == looks.end() || look->second.kind != CharacterKind::Boss)
    throw BadData("look", "a look of kind Boss in data/art.json", d.look);
  p.look = look->second;
  p.animator = BossAnimator(d);
  for (auto [field, name] :
       {std::pair{"effects.attack", &d.attackFX}, std::pair{"effects.smash", &d.smashFX},
        std::pair{"effects.expression", &d.expression}}) {
    // Checked here because AddEffect only logs an unknown name and adds nothing, which would leave
    // the boss without that effect.
    if (!HasEffect(name->c_str())) throw BadData(field, "an effect of data/effects", *name);
  }
  p.floorHull = std::make_shared<const engine::ColliderMesh>(
      engine::ColliderMesh{ArenaFloorHull(d.arena.floorRadius), {}});
  // From the exit door to the arena's flat side facing it, a little onto it.
  const float edge = d.arena.floorRadius * std::cos(kArenaFloorTurn * engine::kDeg2Rad);
  // The floor's flat side lies at radius times cosine from its centre, nearer than the corners.
  // With the centre at x 20, a flat side 8 from it and the door at 5, the bridge is 20 - 8 - 5 +
  // 0.1 = 7.1 long. The lower bound of 0.2 keeps the length positive when the arena stands very
  // close to the door.
  p.bridgeLength = std::max(d.arena.center.x - edge - kDoorX + 0.1f, 0.2f);
  return p;
}

// The boss's "Damage" volume `name`, switched off until a strike.
GameObject& DamageVolume(GameObject& boss, const char* name, int layer) {
  // The object is returned still active and without a shape: BuildBoss adds the collider and then
  // switches it off.
  GameObject& v = Child(boss, name);
  v.SetTag("Damage");
  v.SetLayer(layer);
  return v;
}

// A child at `at` carrying the effect `effect`, left to the boss to play.
engine::ParticleSystem* EffectChild(GameObject& parent, const char* name, const std::string& effect,
                                    Vec3 at) {
  GameObject& o = Child(parent, name, at);
  AddEffect(o, effect.c_str());
  // An effect's emitters can be spread over this object and its children, so playOnAwake is
  // cleared through the whole hierarchy, not just on the first one.
  for (auto* ps : o.GetComponentsInChildren<engine::ParticleSystem>(true))
    ps->settings.playOnAwake = false;
  // AddEffect puts the first emitter on the object itself, so this is the one handed to the
  // controller. It is null for an effect whose emitter list is empty, which HasEffect still
  // accepts.
  return o.GetComponent<engine::ParticleSystem>();
}

// The normalised time of the clip event `function` in `state`, or 0.5.
float EventTime(const engine::AnimatorController& c, const char* state, const char* function) {
  // A missing state and a missing event both give 0.5, the middle of the clip; the first event
  // with the right name wins.
  const int s = c.FindState(state);
  if (s < 0) return 0.5f;
  for (const auto& e : c.states()[std::size_t(s)].events)
    if (e.function == function) return e.time;
  return 0.5f;
}

// The marks on the ground that warn of each strike: the attack's strip
// ahead, the smash's ring round the boss.
void AddTelegraph(GameObject& boss, BossController& c, const BossParts& p,
                  engine::Animator& animator) {
  // Needs the controller's attackCollider and smashCollider already set, since both telegraphs
  // take them from it.
  const BossData& d = p.data;
  const engine::MaterialList mark = {Art::Get().Material("BossTelegraph", "glass")};
  GameObject& strip = Child(boss, "AttackTelegraph", {0, kMarkLift, 0});
  // The strip is placed by its near end, not its middle. An attack box centred at z 2 and 3 long
  // starts at 2 - 1.5 = 0.5. The scale is the box's size, so the mesh must be one unit wide and
  // long and begin at its origin for the mark to match the box.
  const float near = d.attack.center.z - 0.5f * d.attack.size.z;
  ModelChild(strip, "Zone", "BossAttackZone", mark, {d.attack.center.x, 0, near})
      .transform()
      .SetLocalScale({d.attack.size.x, 1, d.attack.size.z});
  // Only x and z follow the smash centre; the height is fixed, so the ring stays on the ground
  // even when the damage sphere is raised. Scaling by the radius expects a mesh of radius 1.
  GameObject& ring = Child(boss, "SmashTelegraph", {d.smashCenter.x, kMarkLift, d.smashCenter.z});
  ModelChild(ring, "Zone", "BossSmashZone", mark, Vec3(0))
      .transform()
      .SetLocalScale({d.smashRadius, 1, d.smashRadius});
  auto& t = boss.AddComponent<BossTelegraph>();
  t._animator = animator;
  t.attack = {"Attack", strip, c.attackCollider, EventTime(*p.animator, "Attack", "AttackStart")};
  t.smash = {"Smash", ring, c.smashCollider, EventTime(*p.animator, "Smash", "SmashDown")};
}

void AddTriggers(GameObject& boss, BossController& c, const BossData& d, int layer) {
  // The number in the name is the index in the whole list, not per kind: a melee trigger followed
  // by a strike trigger gives "MeleeTrigger0" and "StrikeTrigger1".
  for (std::size_t i = 0; i < d.triggers.size(); ++i) {
    const BossTrigger& t = d.triggers[i];
    GameObject& o =
        Child(boss, fmt::format("{}Trigger{}", t.melee ? "Melee" : "Strike", i).c_str());
    o.SetLayer(layer);
    o.AddComponent<engine::BoxCollider>(t.volume.size, t.volume.center, true);
    auto& detector = o.AddComponent<TriggerDetector>();
    detector._bossController = c;
    detector.melee = t.melee;
  }
}

BossController& BuildBoss(GameObject& boss, const BossParts& p, const Layers& l) {
  const BossData& d = p.data;
  CharacterRig::Build(boss, p.look);
  boss.SetLayer(l.npc);
  // Centred at half its height so that the capsule stands on the boss's origin, at its feet.
  boss.AddComponent<engine::CapsuleCollider>(d.bodyRadius, d.bodyHeight, 1,
                                             Vec3(0, 0.5f * d.bodyHeight, 0));
  auto& animator = boss.AddComponent<engine::Animator>(p.animator);
  auto& c = boss.AddComponent<BossController>();
  c._animator = animator;
  c._rotateSpeed = d.rotateSpeed;
  c._attackRate = d.attackRate;
  GameObject& attack = DamageVolume(boss, "AttackVolume", l.npc);
  attack.AddComponent<engine::BoxCollider>(d.attack.size, d.attack.center, true);
  attack.SetActive(false);
  GameObject& smash = DamageVolume(boss, "SmashVolume", l.npc);
  smash.AddComponent<engine::SphereCollider>(d.smashRadius, d.smashCenter, true);
  smash.SetActive(false);
  c.attackCollider = attack;
  c.smashCollider = smash;
  // The thrust's jet starts at the strip's near end and blows along it.
  const Vec3 jet(d.attack.center.x, d.attack.center.y, d.attack.center.z - 0.5f * d.attack.size.z);
  // The pointer can be null, and it is used here to turn the jet, hence the test.
  if (engine::ParticleSystem* swipe = EffectChild(boss, "AttackFX", d.attackFX, jet)) {
    swipe->transform().SetLocalEulerAngles({90, 0, 0});  // the cone opens along +y
    c.attackFX = swipe;
  }
  // Like the ring mark, the effect ignores the smash centre's height; at 0.05 it starts just above
  // the mark at kMarkLift.
  c.smashFX = EffectChild(boss, "SmashFX", d.smashFX, {d.smashCenter.x, 0.05f, d.smashCenter.z});
  c.expression = EffectChild(boss, "Expression", d.expression, {0, d.bodyHeight, 0});
  AddTriggers(boss, c, d, l.trigger);
  AddTelegraph(boss, c, p, animator);
  return c;
}

// The ring of breakable walls, open at the way in (-x) and the way out (+x).
void BuildWalls(GameObject& arena, const BossArenaData& a, const Layers& l) {
  const Art& art = Art::Get();
  const engine::MaterialList stone = {art.Material("ArenaWall"), art.Material("ArenaSpikes")};
  // Looked up while the arena is built, so "WallBreakFX" must be registered by then; the result is
  // handed to the walls unchecked.
  const engine::Prefab* breakFX = engine::PrefabCatalogue::Find("WallBreakFX");
  const Vec3 size(ArenaWallLength(a), a.wallHeight, a.wallThickness);
  const Vec3 middle(0, 0.5f * a.wallHeight, 0);
  for (int i = 0; i < a.walls; ++i) {
    // The half step puts each wall's middle between two multiples of the spacing: 12 walls stand
    // at 15, 45, 75 degrees and so on, leaving a joint, not a wall, on the +x axis.
    const float deg = (float(i) + 0.5f) * 360.0f / float(a.walls);
    // The angle to the nearer end of the x axis, so one gap value opens both ways. With 12 walls,
    // those at 15, 165, 195 and 345 degrees all give 15; a gap of 20 drops these four and keeps
    // the other eight.
    const float fromAxis = std::min(std::fmod(deg, 180.0f), 180 - std::fmod(deg, 180.0f));
    if (fromAxis < a.gap) continue;
    const float rad = deg * engine::kDeg2Rad;
    GameObject& wall = Child(arena, fmt::format("ArenaWall{}", i).c_str(),
                             Vec3(std::cos(rad), 0, std::sin(rad)) * a.wallRadius);
    // A wall at 90 degrees stands on +z and needs no turn; one at 0 degrees would stand on +x and
    // be turned by 90.
    wall.transform().SetLocalEulerAngles({0, 90 - deg, 0});  // +z outward
    wall.SetLayer(l.trigger);
    // The trigger reaches 0.08 beyond each face of the solid block and 0.01 beyond each end.
    // Without that margin, a body stopped by the block would hardly enter the trigger.
    wall.AddComponent<engine::BoxCollider>(size + Vec3(0.02f, 0, 0.16f), middle, true);
    auto& breakable = wall.AddComponent<BossArenaWall>();
    breakable._center = Child(wall, "Center", middle);
    breakable.wallBreakFXPrefab = breakFX;
    GameObject& block = ModelChild(wall, "Stone", "BossArenaWall", stone, Vec3(0));
    block.SetLayer(l.wall);
    block.AddComponent<engine::BoxCollider>(size, middle);
  }
}

// Here v.center places the pad itself, and the box is raised by half its height to stand on it. In
// the attack and trigger volumes, by contrast, the centre is the collider's offset.
void BuildTriggerTile(GameObject& arena, BossController& boss, const BossVolume& v, int layer) {
  const Art& art = Art::Get();
  GameObject& tile =
      ModelChild(arena, "BossTile", "BossTriggerPad",
                 {art.Material("BossPad"), art.Material("BossPadGlow", "glow")}, v.center);
  tile.SetLayer(layer);
  tile.AddComponent<engine::BoxCollider>(v.size, Vec3(0, 0.5f * v.size.y, 0), true);
  tile.AddComponent<BossTile>()._bossController = boss;
}

void BuildArena(GameObject& root, const BossParts& p) {
  const BossArenaData& a = p.data.arena;
  const Layers l = ArenaLayers();
  const Art& art = Art::Get();
  GameObject& bridge = ModelChild(root, "Bridge", "BossBridge",
                                  {DefaultMazeContent().colors.boatHull}, {kDoorX, 0, 0});
  bridge.SetLayer(l.floor);
  // The box starts at the door and runs its full length toward +x. Its top is at -0.1 + 0.085 =
  // -0.015, slightly below floor level.
  bridge.AddComponent<engine::BoxCollider>(Vec3(p.bridgeLength, 0.17f, 1.0f),
                                           Vec3(0.5f * p.bridgeLength, -0.1f, 0));
  GameObject& arena = Child(root, "Arena", a.center);
  GameObject& floor = ModelChild(arena, "Floor", "BossArenaFloor",
                                 {art.Material("ArenaStone"), art.Material("ArenaInlay")}, Vec3(0));
  floor.SetLayer(l.floor);
  floor.AddComponent<engine::MeshCollider>(p.floorHull, true);
  BuildWalls(arena, a, l);
  GameObject& boss = Child(arena, "Boss");
  // The turn points the boss's local +z along the arena's -x, and the strike volumes, marks and
  // effects turn with it as its children.
  boss.transform().SetLocalEulerAngles({0, -90, 0});  // facing the way in
  BossController& controller = BuildBoss(boss, p, l);
  BuildTriggerTile(arena, controller, a.triggerTile, l.trigger);
  // A missing exit template is only logged: the arena is still built, but without its way out.
  // Register "MazeExit" before an arena is built.
  if (const engine::Prefab* exit = engine::PrefabCatalogue::Find("MazeExit")) {
    GameObject& out = arena.scene().Instantiate(*exit, &arena.transform());
    out.transform().SetLocalPosition(a.exit);
  } else {
    engine::Log::Error("BossArena: no \"MazeExit\" template for the way out");
  }
}

}  // namespace

void RegisterBossPrefabs(const BossData& data) {
  // MakeParts runs before the two registrations, so a DataError leaves both undone. The builder's
  // shared pointer keeps the parts alive, and arenas built from the template share one floor hull
  // and animator controller.
  auto parts = std::make_shared<const BossParts>(MakeParts(data));
  RegisterBossModels(parts->data.arena, parts->bridgeLength);
  engine::PrefabCatalogue::Register("BossArena",
                                    [parts](GameObject& root) { BuildArena(root, *parts); });
}

void RegisterBossPrefabs() {
  RegisterBossPrefabs(DefaultBossData());
}

}  // namespace game
