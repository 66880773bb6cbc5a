#include "game/scenes/ModelGalleryScene.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/render/ParticleSystem.hpp"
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

// The gallery holds each character in the pose it sets, as a statue: an
// animator the character carries stands still, and a player's body neither
// moves nor meets the pickups and money on show.
CharacterRig* Posed(engine::GameObject& c) {
  if (auto* anim = c.GetComponent<engine::Animator>()) anim->SetEnabled(false);
  if (auto* body = c.GetComponent<engine::CharacterController>()) body->SetEnabled(false);
  return c.GetComponent<CharacterRig>();
}

// Rows: the default skin in every pose, guards, hostages, then every skin
// in store order, alternately idle and running.
void PlaceCharacters(engine::Scene& scene) {
  const Pose poses[] = {Pose::Idle,  Pose::Run,         Pose::Alert, Pose::AttackLeap,
                        Pose::Death, Pose::Celebration, Pose::Freed};
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 7; ++i) {
      const std::string prefab = row == 0 ? PlayerSkinPrefab(0) : row == 1 ? "Guard" : "Hostage";
      engine::GameObject& c =
          Place(scene, prefab, {-3.6f + 1.2f * float(i), 0, 2.2f - 1.1f * float(row)}, 160);
      auto* rig = Posed(c);
      if (!rig) continue;
      rig->SetPose(poses[i]);
      if (row == 1) rig->SetVisionCone(30, 0.8f);
    }
  }
  const int skins = int(Art::Get().skins().size());
  const float step = 7.2f / float(std::max(skins - 1, 1));
  for (int i = 0; i < skins; ++i) {
    engine::GameObject& c =
        Place(scene, PlayerSkinPrefab(i), {-3.6f + step * float(i), 0, -1.1f}, 165);
    if (auto* rig = Posed(c)) rig->SetPose(i % 2 ? Pose::Run : Pose::Idle);
  }
  if (auto* boss = Place(scene, "Boss", {5, 0, 1.5f}, 200).GetComponent<CharacterRig>()) {
    boss->SetVisionCone(30, 1.5f);
  }
}

// Runs round a small circle, so that a trail shows behind it.
class Circling : public engine::Component {
 public:
  engine::Vec3 centre;
  float radius = 0.45f;

 protected:
  void Update() override {
    angle_ += engine::Time::deltaTime() * 3.0f;
    const Vec3 at = centre + Vec3(std::sin(angle_), 0, std::cos(angle_)) * radius;
    transform().SetPosition(at);
    transform().SetEulerAngles({0, angle_ * 180 / engine::kPi + 90, 0});
  }

 private:
  float angle_ = 0;
};

// Bursts replay for the camera: the gallery makes every emitter loop.
void Loop(engine::GameObject& effect) {
  for (auto* ps : effect.GetComponentsInChildren<engine::ParticleSystem>()) {
    ps->settings.looping = true;
    ps->settings.duration = std::max(ps->settings.duration, 0.9f);
    ps->Play();
  }
}

// The add-ons worn by the default skin, then the effects in a row (the
// trail behind a runner circling).
void PlaceLooks(engine::Scene& scene) {
  const char* addons[] = {"SmasherAddon", "SuperSoakerAddon", "ShapeshifterAddon"};
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& player =
        Place(scene, PlayerSkinPrefab(0), {-5.4f, 0, 1.6f - 1.3f * float(i)}, 150);
    if (auto* rig = Posed(player)) rig->SetPose(i == 1 ? Pose::Run : Pose::Idle);
    Place(scene, addons[i], Vec3(0), 0, &player.transform()).transform().SetLocalPosition(Vec3(0));
  }
  const char* effects[] = {"RunDust", "WaterSplash", "MoneyBurst", "PowerOut", "PowerUpBurst"};
  float x = -3.6f;
  for (const char* name : effects) {
    Loop(Place(scene, name, {x, 0.1f, -3.15f}));
    x += 1.2f;
  }
  engine::GameObject& runner = Place(scene, PlayerSkinPrefab(1), {x + 0.4f, 0, -3.0f});
  if (auto* rig = Posed(runner)) rig->SetPose(Pose::Run);
  runner.AddComponent<Circling>().centre = {x + 0.4f, 0, -3.0f};
  Place(scene, "SwiftnessTrail", {0, 0.35f, 0}, 0, &runner.transform());
}

}  // namespace

void BuildModelGalleryScene(engine::Scene& scene) {
  RegisterCharacterPrefabs();
  RegisterPickupPrefabs();
  RegisterPropPrefabs();
  scene.GetSystem<engine::RenderWorld>().environment = Art::Get().environment;
  Place(scene, "GalleryFloor", {0, 0, 0}, 180);
  PlaceCharacters(scene);
  PlaceLooks(scene);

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
  camera.transform().SetPosition({0.2f, 8.4f, -9.8f});
  camera.transform().LookAt({0.2f, 0, -0.9f});
}

}  // namespace game
