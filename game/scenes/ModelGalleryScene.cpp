#include "game/scenes/ModelGalleryScene.hpp"

#include <string>

#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/RenderWorld.hpp"
#include "game/data/Art.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/models/PickupModels.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/prefabs/PickupPrefabs.hpp"
#include "game/prefabs/PropPrefabs.hpp"
#include "game/scenes/Placement.hpp"

namespace game {

namespace {

using engine::Vec3;

// Rows: the default skin in every pose, guards, hostages, then the other
// skins idle and running.
void PlaceCharacters(engine::Scene& scene) {
  const Pose poses[] = {Pose::Idle,  Pose::Run,         Pose::Alert, Pose::AttackLeap,
                        Pose::Death, Pose::Celebration, Pose::Freed};
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 7; ++i) {
      const std::string prefab = row == 0   ? PlayerSkinPrefab(0)
                                 : row == 1 ? "Guard"
                                 : row == 2 ? "Hostage"
                                            : PlayerSkinPrefab(1 + i / 2);
      Pose pose = row < 3 ? poses[i] : (i % 2 ? Pose::Run : Pose::Idle);
      if (row == 3 && i == 6) pose = Pose::Celebration;
      engine::GameObject& c =
          Place(scene, prefab, {-3.6f + 1.2f * float(i), 0, 2.2f - 1.1f * float(row)}, 160);
      auto* rig = c.GetComponent<CharacterRig>();
      if (!rig) continue;
      rig->SetPose(pose);
      if (row == 1) rig->SetVisionCone(30, 0.8f);
    }
  }
  if (auto* boss = Place(scene, "Boss", {5, 0, 1.5f}, 200).GetComponent<CharacterRig>()) {
    boss->SetVisionCone(30, 1.5f);
  }
}

}  // namespace

void BuildModelGalleryScene(engine::Scene& scene) {
  RegisterCharacterPrefabs();
  RegisterPickupPrefabs();
  RegisterPropPrefabs();
  scene.GetSystem<engine::RenderWorld>().environment = Art::Get().environment;
  Place(scene, "GalleryFloor", {0, 0, 0}, 180);
  PlaceCharacters(scene);

  float x = -4.2f;
  for (const std::string& name : PickupNames()) {
    Place(scene, "Pickup" + name, {x, 0, -2.4f}, 180);
    x += 0.9f;
  }
  Place(scene, "Money", {2.4f, 0, -2.4f}, 180);
  Place(scene, "Crate", {3.2f, 0, -2.4f}, 180);
  Place(scene, "Barrel", {4.0f, 0, -2.4f}, 180);
  Place(scene, "Plant", {4.8f, 0, -2.4f}, 180);
  Place(scene, "ExitArrow", {5.5f, 0.02f, -2.4f}, 0);

  engine::GameObject& camera = scene.CreateObject("Gallery Camera");
  camera.AddComponent<engine::VirtualCamera>().fieldOfView = 38;
  camera.transform().SetPosition({0.4f, 8.5f, -9.5f});
  camera.transform().LookAt({0.4f, 0, -0.2f});
}

}  // namespace game
