/*
 * Loads the camera and shake data, then registers two builders that use it. BuildRig passes the
 * designer values to a CameraController, creates its five virtual cameras through AddCamera and
 * adds the render camera. The rig's loaded content is shared and read-only, while the shake values
 * travel inside their own builder.
 */
#include "game/prefabs/CameraPrefabs.hpp"

#include <memory>

#include "engine/camera/CameraBlends.hpp"
#include "engine/camera/CameraBrain.hpp"
#include "engine/camera/NoiseProfile.hpp"
#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "game/camera/CameraController.hpp"
#include "game/camera/CameraShake.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/CameraData.hpp"
#include "game/data/ShakeData.hpp"
#include "game/prefabs/PrefabParts.hpp"

namespace game {

namespace {

struct RigContent {
  CameraData data;
  std::shared_ptr<const engine::CameraBlends> blends;  // none: the brain's default
  std::shared_ptr<const engine::NoiseProfile> shake;   // none: no shake
};

engine::VirtualCamera& AddCamera(engine::GameObject& root, const char* name,
                                 const CameraView& view) {
  engine::GameObject& object = Child(root, name);
  // The view's data gives pitch and yaw only, so roll is fixed at 0 and the horizon stays level.
  object.transform().SetRotation(engine::Euler(view.pitch, view.yaw, 0));
  auto& camera = object.AddComponent<engine::VirtualCamera>(view.priority);
  camera.fieldOfView = view.fieldOfView;
  camera.followOffset = view.offset;
  camera.followDamping = view.damping;
  return camera;
}

void BuildRig(engine::GameObject& root, const RigContent& content) {
  const CameraData& d = content.data;
  // The blends may have failed to load; the scene's brain is then left as it is rather than given
  // a null.
  if (content.blends) root.scene().GetSystem<engine::CameraBrain>().SetBlends(content.blends);
  auto& rig = root.AddComponent<CameraController>();
  rig.SetDesignerValues(d);
  rig._overViewCamera = AddCamera(root, "OverViewCamera", d.overView);
  rig._inGameCamera = AddCamera(root, "InGameCamera", d.inGame);
  rig._bossFightCamera = AddCamera(root, "BossFightCamera", d.bossFight);
  rig._resultsCamera = AddCamera(root, "ResultsCamera", d.results);
  rig._mainMenuCam = AddCamera(root, "MainMenuCamera", d.mainMenu);
  // The boss-fight camera shakes with the in-game one while the boss strikes.
  for (engine::VirtualCamera* camera : {rig._inGameCamera.get(), rig._bossFightCamera.get()}) {
    // Both cameras share one profile, but each has its own gain, so a shake has to raise the gain
    // on both. A null profile means no shake.
    camera->noise.profile = content.shake;
    camera->noise.amplitudeGain = 0;  // raised by a shake
  }
  // Draws the view when no virtual camera is enabled.
  Child(root, "MainCamera").AddComponent<engine::Camera>().fieldOfView = d.inGame.fieldOfView;
}

}  // namespace

void RegisterCameraPrefabs() {
  // Held by a shared pointer that the builder captures, so the data lives on after this function
  // returns.
  auto content = std::make_shared<RigContent>();
  content->data = LoadCameraData(CameraDataPath());
  content->blends = engine::CameraBlends::Load(DataPath("camera/blends.json"));
  content->shake = engine::NoiseProfile::Load(DataPath("camera/noise/Shake.json"));
  engine::PrefabCatalogue::Register(
      "CameraController", [content](engine::GameObject& root) { BuildRig(root, *content); });
  const ShakeData shakes = LoadShakeData(ShakeDataPath());
  // Captured by value, since the local variable ends with this function while the builder stays
  // registered.
  engine::PrefabCatalogue::Register("CameraShake", [shakes](engine::GameObject& root) {
    root.AddComponent<CameraShake>().SetDesignerValues(shakes);
  });
}

}  // namespace game
