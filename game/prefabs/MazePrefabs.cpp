#include "game/prefabs/MazePrefabs.hpp"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/data/MazeData.hpp"
#include "game/maze/DoorController.hpp"
#include "game/maze/DoorPose.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"
#include "game/models/MazeModels.hpp"
#include "game/prefabs/PrefabParts.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Vec3;

// Add-on names are checked when the maze data is loaded.
const engine::Prefab* Addon(const std::string& name) {
  return name.empty() ? nullptr : engine::PrefabCatalogue::Find(name);
}

// The floor's solid: a hexagonal prism under y = 0, flat sides facing +-x.
std::vector<Vec3> FloorHull(const MazeSettings& s) {
  const float r = kRoomWidth / std::sqrt(3.0f);
  std::vector<Vec3> v;
  for (int i = 0; i < 6; ++i) {
    const float a = float(i) * 60.0f * engine::kDeg2Rad;
    for (float y : {0.0f, -s.floorThickness}) v.emplace_back(std::sin(a) * r, y, std::cos(a) * r);
  }
  return v;
}

// What every room and side shares, worked out once per registration.
struct RoomParts {
  std::shared_ptr<const MazeContent> content;
  const engine::Prefab* debris = nullptr;
  std::shared_ptr<const engine::AnimatorController> doorAnimator;
  std::shared_ptr<const engine::ColliderMesh> floorHull;  // one copy for every room
  engine::ParticleSettings glow;
  engine::MaterialList wallMats;
  // Models, interned once.
  struct Models {
    const engine::MeshCatalogue::Model* lamp = engine::MeshCatalogue::Intern("AlarmLamp");
    const engine::MeshCatalogue::Model* plainWall = engine::MeshCatalogue::Intern("PlainWall");
    const engine::MeshCatalogue::Model* doorFrame = engine::MeshCatalogue::Intern("DoorFrame");
    const engine::MeshCatalogue::Model* leafL = engine::MeshCatalogue::Intern("DoorLeafL");
    const engine::MeshCatalogue::Model* leafR = engine::MeshCatalogue::Intern("DoorLeafR");
    const engine::MeshCatalogue::Model* barL = engine::MeshCatalogue::Intern("DoorBarL");
    const engine::MeshCatalogue::Model* barR = engine::MeshCatalogue::Intern("DoorBarR");
  } models;
  const engine::Prefab* plainWall = nullptr;  // a side's wall contents
  const engine::Prefab* doorWall = nullptr;
  struct SidePose {
    Vec3 position;
    engine::Quat rotation;
  };
  SidePose sides[6];
};

RoomParts MakeRoomParts(std::shared_ptr<const MazeContent> content, const engine::Prefab* debris,
                        std::shared_ptr<const engine::AnimatorController> doorAnimator) {
  const MazeContent& c = *content;
  const MazeSettings& s = c.settings;
  RoomParts p;
  p.content = std::move(content);
  p.debris = debris;
  p.doorAnimator = std::move(doorAnimator);
  p.floorHull =
      std::make_shared<const engine::ColliderMesh>(engine::ColliderMesh{FloorHull(s), {}});
  engine::ParticleSettings& glow = p.glow;
  glow.looping = true;
  glow.rateOverTime = 6;
  glow.lifetime = {0.4f, 0.7f};
  glow.speed = {0.1f, 0.3f};
  glow.size = {0.15f, 0.25f};
  glow.endSizeFactor = 1.8f;
  glow.shape = engine::ParticleSettings::Shape::Hemisphere;
  glow.shapeRadius = 0.03f;
  glow.maxParticles = 8;
  const MazeColors& col = c.colors;
  p.wallMats = {col.templateWall.wallTop, col.templateWall.wallMain, col.templateWall.wallBase};
  const float apothem = 0.5f * kRoomWidth;
  for (int k = 0; k < 6; ++k) {
    const float yaw = 30.0f + 60.0f * float(k);  // side k faces direction k
    const engine::Quat q = engine::AngleAxis(yaw, engine::vec3::up);
    p.sides[k] = {q * (engine::vec3::forward * apothem) + Vec3(0, s.wallHeight, 0), q};
  }
  return p;
}

// A side's pivot is the top of the wall at the middle of the edge, where its
// alarm lamp sits; x runs along the edge and z points out of the room.
// The side's merge trigger and designer values; `BuildSide` adds its walls.
Side& BuildSideTrigger(GameObject& side, const RoomParts& parts) {
  const MazeContent& c = *parts.content;
  const MazeSettings& s = c.settings;
  Side& sd = side.AddComponent<Side>();
  side.SetLayer(s.sideTriggerLayer);
  side.AddComponent<engine::BoxCollider>(s.sideTriggerSize, s.sideTriggerCenter, true);
  sd.wallBreakFXPrefab = parts.debris;
  sd.alarmLightLit = c.colors.lampLit;
  sd._wallMaterials = parts.wallMats;
  sd._doorBaseMaterial = c.colors.templateDoor.doorBase;
  sd._doorBarMaterial = c.colors.templateDoor.doorBar;
  return sd;
}

void BuildSide(GameObject& side, const RoomParts& parts) {
  const MazeSettings& s = parts.content->settings;
  Side& sd = BuildSideTrigger(side, parts);

  // Both walls stand on the floor; their contents are built when they show.
  const Vec3 base(0, -s.wallHeight, 0);
  GameObject& plain = Child(side, "PlainWall", base);
  plain.SetLayer(s.wallLayer);
  GameObject& door = Child(side, "DoorWall", base);
  door.SetLayer(s.wallLayer);
  door.SetActive(false);  // sides start as plain walls
  sd.AttachWalls({&plain, &door, &side, parts.plainWall, parts.doorWall});
}

// The side a wall's contents are built for; a wall template used anywhere
// else (named as an add-on, say) is reported and left empty.
Side* SideOf(GameObject& wall) {
  engine::Transform* parent = wall.transform().parent();
  Side* side = parent ? parent->gameObject().GetComponent<Side>() : nullptr;
  if (!side)
    engine::Log::Error("Wall template used outside a maze side (object '{}')", wall.name());
  return side;
}

// The side's alarm lamp sits on top of the wall at the side's pivot; it
// comes with the first wall the side builds.
void BuildLamp(Side& sd, const RoomParts& parts) {
  if (!sd.alarmLights().empty()) return;
  const MazeColors& col = parts.content->colors;
  GameObject& lamp = sd.gameObject();
  lamp.AddComponent<MeshRenderer>(parts.models.lamp, engine::MaterialList{col.lampOff});
  lamp.AddComponent<engine::ParticleSystem>(parts.glow).material = col.lampGlow;
  sd.AttachLamp(lamp);
}

// The plain wall's contents, built into the side's "PlainWall" object when
// the wall first shows (see Side).
void BuildPlainWall(GameObject& plain, const RoomParts& parts) {
  const MazeSettings& s = parts.content->settings;
  Side* side = SideOf(plain);
  if (!side) return;
  Side& sd = *side;
  const float h = s.wallHeight, t = s.wallThickness;
  // The side paints it in its current colours.
  sd.AttachPlainWall(plain.AddComponent<MeshRenderer>(parts.models.plainWall));
  plain.AddComponent<engine::BoxCollider>(Vec3(s.wallLength, h, t), Vec3(0, 0.5f * h, 0));
  BuildLamp(sd, parts);
}

// The door wall's contents, built into the side's "DoorWall" object when the
// door first shows (see Side).
void BuildDoorWall(GameObject& door, const RoomParts& parts) {
  const MazeContent& c = *parts.content;
  const MazeSettings& s = c.settings;
  Side* side = SideOf(door);
  if (!side) return;
  Side& sd = *side;
  const float h = s.wallHeight, t = s.wallThickness;
  auto& frame = door.AddComponent<MeshRenderer>(parts.models.doorFrame);
  const float g = 0.5f * s.doorGap, post = 0.5f * (s.wallLength - s.doorGap);
  door.AddComponent<engine::BoxCollider>(Vec3(post, h, t), Vec3(-(g + 0.5f * post), 0.5f * h, 0));
  door.AddComponent<engine::BoxCollider>(Vec3(post, h, t), Vec3(g + 0.5f * post, 0.5f * h, 0));
  auto& anim = door.AddComponent<engine::Animator>(parts.doorAnimator);
  anim.SetEnabled(false);  // woken by the door controller
  GameObject& trigger = Child(door, "DoorTrigger");
  trigger.SetLayer(s.characterTriggerLayer);
  trigger.AddComponent<engine::BoxCollider>(s.doorTriggerSize,
                                            Vec3(0, 0.5f * s.doorTriggerSize.y, 0), true);
  auto& controller = trigger.AddComponent<DoorController>();
  controller._doorSide = s.doorAnimationTrigger;
  controller._anim = &anim;
  GameObject& left = Child(door, "LeftDoor", Vec3(-g, 0, 0));
  auto& leftLeaf = left.AddComponent<MeshRenderer>(parts.models.leafL);
  auto& leftBar = left.AddComponent<MeshRenderer>(parts.models.barL);
  GameObject& right = Child(door, "RightDoor", Vec3(g, 0, 0));
  auto& rightLeaf = right.AddComponent<MeshRenderer>(parts.models.leafR);
  auto& rightBar = right.AddComponent<MeshRenderer>(parts.models.barR);
  // The side paints them in its current colours (the level's, or the template's).
  sd.AttachDoorWall({&frame, &leftLeaf, &rightLeaf, &leftBar, &rightBar});
  auto& pose = door.AddComponent<DoorPose>();
  pose.animator = &anim;
  pose.leftLeaf = &left;
  pose.rightLeaf = &right;
  pose.openAngle = s.doorOpenAngle;
  pose.SetEnabled(false);  // woken by the door controller
  BuildLamp(sd, parts);
}

// The room's six sides in direction order, each built by `buildSide`.
void BuildSides(GameObject& root, Tile& tile, const RoomParts& parts,
                void (*buildSide)(GameObject&, const RoomParts&)) {
  static const char* const kSideNames[6] = {"Side0", "Side1", "Side2", "Side3", "Side4", "Side5"};
  tile._sides.reserve(6);
  for (int k = 0; k < 6; ++k) {
    GameObject& side = root.scene().CreateObject(kSideNames[k], &root.transform());
    side.transform().SetLocalPositionAndRotation(parts.sides[k].position, parts.sides[k].rotation);
    buildSide(side, parts);
    tile._sides.emplace_back(side.GetComponent<Side>());
  }
}

// The room's root carries the Tile and the floor (renderer, collider, tag).
void BuildRoom(GameObject& root, const RoomParts& parts) {
  const MazeContent& c = *parts.content;
  const MazeSettings& s = c.settings;
  const MazeColors& col = c.colors;
  Tile& tile = root.AddComponent<Tile>();
  root.SetTag(s.floorTag);
  root.SetLayer(s.floorLayer);
  tile._groundRend = &root.AddComponent<MeshRenderer>(
      "HexFloor", engine::MaterialList{col.templateTile.tileBase, col.templateTile.tileFloor});
  root.AddComponent<engine::MeshCollider>(parts.floorHull, true);
  BuildSides(root, tile, parts, BuildSide);

  tile._npcSpawn = &Child(root, "NpcSpawn", s.npcSpawn);
  tile._entranceAddonSpot = &Child(root, "EntranceSpot", s.entranceAddonSpot);
  tile._exitAddonSpot = &Child(root, "ExitSpot", s.exitAddonSpot);
  tile._propHolder = &Child(root, "PropHolder", s.propHolder);
  Child(root, "Exit", s.exitPoint);
  tile._entranceAddon = Addon(s.entranceAddon);
  tile._exitAddon = Addon(s.exitAddon);
  tile._bossAddon = Addon(s.bossAddon);
}

// A room for tools that read the layout alone: the Tile and six sides with
// their merge triggers, which settle the shared edges exactly as in a full
// room (the floor's layer never meets theirs). No floor, walls, named
// points or add-ons.
void BuildLayoutRoom(GameObject& root, const RoomParts& parts) {
  const MazeSettings& s = parts.content->settings;
  Tile& tile = root.AddComponent<Tile>();
  root.SetTag(s.floorTag);
  root.SetLayer(s.floorLayer);
  BuildSides(root, tile, parts,
             [](GameObject& side, const RoomParts& p) { BuildSideTrigger(side, p); });
}

void BuildEntrance(GameObject& root, const MazeContent& c) {
  root.AddComponent<MeshRenderer>("EntrancePad", engine::MaterialList{c.colors.entranceMat});
}

void BuildExit(GameObject& root, const MazeContent& c) {
  const MazeSettings& s = c.settings;
  GameObject& dock = Child(root, "Dock");
  dock.AddComponent<MeshRenderer>("ExitDock", engine::MaterialList{c.colors.boatHull});
  // The planks carry the player from the exit door to the finish.
  dock.SetLayer(s.floorLayer);
  const float start = 0.5f * kRoomWidth - 0.05f, end = s.boatPosition.x - 0.6f;
  dock.AddComponent<engine::BoxCollider>(Vec3(end - start, 0.17f, 0.7f),
                                         Vec3(0.5f * (start + end), -0.1f, 0));
  Child(root, "Water")
      .AddComponent<MeshRenderer>("ExitWater", engine::MaterialList{c.colors.water});
  GameObject& finish = Child(root, "Finish", s.finishCenter);
  finish.SetTag("Finish");
  finish.SetLayer(s.characterTriggerLayer);
  finish.AddComponent<engine::BoxCollider>(s.finishSize, Vec3(0), true);
  GameObject& boat = Child(root, "Boat", s.boatPosition);
  boat.AddComponent<MeshRenderer>("Boat",
                                  engine::MaterialList{c.colors.boatHull, c.colors.boatTrim});
  for (std::size_t i = 0; i < s.boatPlaces.size(); ++i) {
    Child(boat, fmt::format("Place{}", i).c_str(), s.boatPlaces[i]);
  }
}

void BuildDebris(GameObject& root, const MazeContent& c) {
  const MazeSettings& s = c.settings;
  for (int i = 0; i < 3; ++i) {
    engine::ParticleSettings p;
    p.playOnAwake = true;
    p.burstCount = s.debrisBurst;
    p.lifetime = s.debrisLifetime;
    p.speed = s.debrisSpeed;
    p.size = s.debrisSize;
    p.gravity = s.debrisGravity;
    p.endSizeFactor = 0.4f;
    p.shape = engine::ParticleSettings::Shape::Hemisphere;
    p.shapeRadius = 0.3f;
    Child(root, fmt::format("Debris{}", i).c_str(), Vec3(0, 0.3f * float(i + 1), 0))
        .AddComponent<engine::ParticleSystem>(p);
  }
}

// The doors' state machine; it must hold the parameters the door controller sets.
std::shared_ptr<const engine::AnimatorController> DoorAnimator(const MazeSettings& s) {
  const std::string file = DataPath("maze/maze.json");
  const std::string path = DataPath(s.doorAnimator);
  if (s.doorAnimator.empty() || !std::filesystem::is_regular_file(path))
    throw DataError(file, "door.animator", "the name of a valid animator asset",
                    ", got \"" + s.doorAnimator + "\"");
  // A broken animator asset is its own one error line.
  auto controller = engine::AnimatorController::Require(path);
  const auto& params = controller->parameters();
  const int isOpen = controller->FindParameter("isOpen");
  const int trigger = controller->FindParameter(s.doorAnimationTrigger);
  if (isOpen < 0 || params[isOpen].type != engine::AnimatorParameterType::Bool || trigger < 0 ||
      params[trigger].type != engine::AnimatorParameterType::Trigger) {
    throw DataError(file, "door.animator",
                    "an animator with a bool 'isOpen' and the trigger named by "
                    "'door.animationTrigger' (\"" +
                        s.doorAnimationTrigger + "\")");
  }
  return controller;
}

}  // namespace

void RegisterMazePrefabs(const MazeContent& content) {
  auto c = std::make_shared<const MazeContent>(content);
  auto doorAnimator = DoorAnimator(c->settings);  // checked before anything is registered
  for (auto [a, b] : c->settings.ignoreLayerPairs) engine::Physics::IgnoreLayerCollision(a, b);
  RegisterMazeModels(c->settings);
  const engine::Prefab& debris = engine::PrefabCatalogue::Register(
      "WallBreakFX", [c](GameObject& root) { BuildDebris(root, *c); });
  engine::PrefabCatalogue::Register("MazeEntrance",
                                    [c](GameObject& root) { BuildEntrance(root, *c); });
  engine::PrefabCatalogue::Register("MazeExit", [c](GameObject& root) { BuildExit(root, *c); });
  auto parts = std::make_shared<RoomParts>(MakeRoomParts(c, &debris, doorAnimator));
  parts->plainWall = &engine::PrefabCatalogue::Register(
      "MazePlainWall", [parts = std::shared_ptr<const RoomParts>(parts)](GameObject& plain) {
        BuildPlainWall(plain, *parts);
      });
  parts->doorWall = &engine::PrefabCatalogue::Register(
      "MazeDoorWall", [parts = std::shared_ptr<const RoomParts>(parts)](GameObject& door) {
        BuildDoorWall(door, *parts);
      });
  engine::PrefabCatalogue::Register("MazeRoom", [parts = std::shared_ptr<const RoomParts>(parts)](
                                                    GameObject& root) { BuildRoom(root, *parts); });
  engine::PrefabCatalogue::Register(
      "MazeLayoutRoom", [parts = std::shared_ptr<const RoomParts>(parts)](GameObject& root) {
        BuildLayoutRoom(root, *parts);
      });
}

}  // namespace game
