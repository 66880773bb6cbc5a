/*
 * Builds the played level scene and holds the once-a-run set-up that played scenes share.
 * BuildGameScene registers the templates, builds the maze, then places the controllers and hands
 * the session controller pointers to the level, grid, interface, camera, rewards, tracker and
 * store. The sea can't be placed at build time because its size depends on the rooms, so a small
 * component waits for the grid's finished event. Templates must be registered before the level
 * data is read, and both are kept in function statics that outlive scene reloads.
 */
#include "game/scenes/GameScene.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/RenderWorld.hpp"
#include "game/camera/CameraController.hpp"
#include "game/camera/CameraShake.hpp"
#include "game/data/Art.hpp"
#include "game/data/LevelData.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/LevelController.hpp"
#include "game/level/LevelViews.hpp"
#include "game/maze/Grid.hpp"
#include "game/prefabs/AudioPrefabs.hpp"
#include "game/prefabs/CameraPrefabs.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/prefabs/PickupPrefabs.hpp"
#include "game/prefabs/PropPrefabs.hpp"
#include "game/prefabs/ScreenPrefabs.hpp"
#include "game/prefabs/SessionPrefabs.hpp"
#include "game/prefabs/StorePrefabs.hpp"
#include "game/scenes/MazeScene.hpp"
#include "game/scenes/Placement.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/SessionViews.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Scene;

// Surrounds the maze with the sea once the grid has built it.
class Backdrop : public engine::Component {
 public:
  engine::Ref<Grid> grid;

 protected:
  void Awake() override {
    // The event belongs to the Grid class, not to one grid, so the handler surrounds the grid it
    // was given, whichever one raised it.
    gridDone_ = Grid::GridIsDone.Subscribe([this] {
      if (Grid* g = grid.get()) PlaceWaterAround(scene(), *g);
    });
  }

 private:
  engine::Subscription gridDone_;
};

}  // namespace

// The reference stays valid for the whole run. If loading throws, the static stays unset and the
// next call tries the load again.
const LevelData& DefaultLevelData() {
  // Its templates are registered by RegisterGameTemplates before this is read.
  static const LevelData data = LoadLevelData(LevelDataPath());
  return data;
}

void RegisterGameTemplates() {
  // The templates and their designer data, once a run: a reload reads no
  // file but the save. A DataError leaves them to be read at the next build.
  static const bool registered = [] {
    // The static is set only when all eight calls return; if one throws, the next build runs the
    // whole list again, including those that had succeeded.
    RegisterCharacterPrefabs();
    RegisterPickupPrefabs();
    RegisterPropPrefabs();
    RegisterScreenPrefabs();
    RegisterStorePrefabs();
    RegisterCameraPrefabs();
    RegisterSessionPrefabs();
    RegisterAudioPrefabs();
    return true;
  }();
  (void)registered;
}

CameraController* PlaceCameraAndFeedback(Scene& scene, engine::Transform* parent) {
  auto* camera = PlaceController<CameraController>(scene, "CameraController", parent);
  // The shake is placed at the top of the scene, not under `parent`, and even when the camera
  // template gave no controller; only the wiring needs both.
  if (auto* shake = PlaceController<CameraShake>(scene, "CameraShake"); shake && camera) {
    shake->_inGameCamera = camera->_inGameCamera;
    shake->_shakenWithInGame = {camera->_bossFightCamera};
    camera->cameraShake = shake;
  }
  Place(scene, "GameAudio", engine::Vec3(0));
  return camera;
}

void BuildGameScene(Scene& scene) {
  RegisterGameTemplates();
  scene.GetSystem<engine::RenderWorld>().environment = Art::Get().environment;

  const MazeContent& content = DefaultMazeContent();
  const MazeSceneObjects maze = BuildMazeScene(scene, content);
  Scene::Batch batch(scene);
  maze.level->SetDesignerValues(DefaultLevelData());
  AddNavigationSurface(maze.level->transform(), DefaultLevelData(), content.settings);

  auto* ui = PlaceController<SessionUi>(scene, "UiManager");
  auto* store = PlaceController<SessionStore>(scene, "Store");
  auto* ads = PlaceController<SessionAds>(scene, "AdsManager");
  auto* tracker = PlaceController<SessionTracker>(scene, "EventTracker");
  auto* camera = PlaceCameraAndFeedback(scene);
  Place(scene, "SocialAnalytics", engine::Vec3(0));
  maze.level->cameraController = camera;
  // Last, so that its start-up, which sets the others up, comes after theirs.
  GameManager* session = PlaceController<GameManager>(scene, "GameManager");
  // Without a controller in the template the other objects still stand in the scene, but nothing
  // here connects them to a session.
  if (session) {
    session->_level = maze.level;
    session->_grid = maze.grid;
    session->_uiManager = ui;
    session->_cameraController = camera;
    session->_adsManager = ads;
    session->_eventTracker = tracker;
    session->_store = store;
  }
  // The grid can be set after the component is added, because Awake only subscribes and the
  // handler reads `grid` when the event fires.
  scene.CreateObject("Backdrop").AddComponent<Backdrop>().grid = maze.grid;
}

}  // namespace game
