#include "game/scenes/ModelGalleryScene.hpp"

#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderWorld.hpp"
#include "game/data/Art.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/models/CharacterModels.hpp"
#include "game/camera/OrbitCamera.hpp"
#include "game/level/Hover.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::MaterialRef;
using engine::Vec3;

GameObject& Show(engine::Scene& scene, const std::string& model, std::vector<MaterialRef> materials, Vec3 at,
                 float yaw = 180) {
  GameObject& o = scene.CreateObject(model);
  o.transform().SetPosition(at);
  o.transform().SetEulerAngles({0, yaw, 0});
  o.AddComponent<engine::MeshRenderer>(model, std::move(materials)).blobShadowRadius = 0.25f;
  return o;
}

}  // namespace

void BuildModelGalleryScene(engine::Scene& scene) {
  RegisterModels();
  const Art& art = Art::Get();
  scene.GetSystem<engine::RenderWorld>().environment = art.environment;
  engine::MeshCatalogue::Register("GalleryFloor", [] {
    engine::MeshBuilder b("GalleryFloor");
    b.BeginSlot();
    b.AddBox({0, -0.05f, 0}, {12, 0.1f, 7});
    return b.Build();
  });
  Show(scene, "GalleryFloor", {art.Material("GalleryFloor")}, {0, 0, 0}).GetComponent<engine::MeshRenderer>()->blobShadowRadius = 0;

  // Rows: the default skin in every pose, guards, hostages, then the other
  // skins idle and running.
  const CharacterLook guard{CharacterKind::Guard, "Guard", "GuardAccent", "GuardPants", "Skin", "", "", false};
  const CharacterLook hostage{CharacterKind::Hostage, "Hostage", "HostageAccent", "HostagePants", "Skin", "", "", false};
  const Pose poses[] = {Pose::Idle, Pose::Run, Pose::Alert, Pose::AttackLeap, Pose::Death, Pose::Celebration,
                        Pose::Freed};
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 7; ++i) {
      CharacterLook look = row == 0 ? art.Skin(0) : row == 1 ? guard : row == 2 ? hostage : art.Skin(1 + i / 2);
      Pose pose = row < 3 ? poses[i] : (i % 2 ? Pose::Run : Pose::Idle);
      if (row == 3 && i == 6) pose = Pose::Celebration;
      GameObject& c = scene.CreateObject("Character");
      c.transform().SetPosition({-3.6f + 1.2f * float(i), 0, 2.2f - 1.1f * float(row)});
      c.transform().SetEulerAngles({0, 160, 0});
      auto& rig = CharacterRig::Build(c, look);
      rig.SetPose(pose);
      if (row == 1) rig.SetVisionCone(30, 0.8f);
    }
  }
  GameObject& boss = scene.CreateObject("Boss");
  boss.transform().SetPosition({5, 0, 1.5f});
  boss.transform().SetEulerAngles({0, 200, 0});
  CharacterRig::Build(boss, {CharacterKind::Boss, "Boss", "BossAccent", "BossPants", "Skin", "", "", false})
      .SetVisionCone(30, 1.5f);

  float x = -4.2f;
  for (const std::string& name : PickupNames()) {
    GameObject& p = Show(scene, "Pickup" + name,
                         {art.Material(name, name == "Phantom" ? "glass" : ""), art.Material("GuardAccent")},
                         {x, 0.35f, -2.4f});
    p.AddComponent<Hover>();
    x += 0.9f;
  }
  Show(scene, "Money", {art.Material("Money"), art.Material("Coin")}, {2.4f, 0, -2.4f});
  Show(scene, "Crate", {art.Material("Crate"), art.Material("CrateTrim")}, {3.2f, 0, -2.4f});
  Show(scene, "Barrel", {art.Material("Barrel"), art.Material("BarrelHoop")}, {4.0f, 0, -2.4f});
  Show(scene, "Plant", {art.Material("Plant"), art.Material("Pot")}, {4.8f, 0, -2.4f});
  Show(scene, "ExitArrow", {art.Material("ExitArrow", "glow")}, {5.5f, 0.02f, -2.4f}, 0);

  GameObject& camera = scene.CreateObject("Gallery Camera");
  camera.AddComponent<engine::VirtualCamera>().fieldOfView = 38;
  camera.transform().SetPosition({0.4f, 8.5f, -9.5f});
  camera.transform().LookAt({0.4f, 0, -0.2f});
}

}  // namespace game
