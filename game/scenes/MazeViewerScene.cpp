/*
 * Shows a generated maze on its own, optionally filled with characters, pickups and props and
 * covered by a chosen interface screen. BuildMazeViewerScene registers templates, builds the maze
 * and one of two cameras, and passes them to a MazeViewer component. That component does the rest
 * in Start: it initialises the grid, reads the entrance and exit from the level controller,
 * populates the rooms, shows the screen, places the sea and aims the orbiting camera. The grid
 * must come first, as each later step works from its rooms.
 */
#include "game/scenes/MazeViewerScene.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/RenderWorld.hpp"
#include "game/camera/CameraController.hpp"
#include "game/camera/OrbitCamera.hpp"
#include "game/data/Art.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Tile.hpp"
#include "game/models/PickupModels.hpp"
#include "game/prefabs/CameraPrefabs.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/prefabs/PickupPrefabs.hpp"
#include "game/prefabs/PropPrefabs.hpp"
#include "game/prefabs/ScreenPrefabs.hpp"
#include "game/scenes/MazeScene.hpp"
#include "game/scenes/Placement.hpp"
#include "game/ui/Hud.hpp"
#include "game/ui/PeriodicReward.hpp"
#include "game/ui/UiEvents.hpp"
#include "game/ui/UiManager.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vec3;

constexpr float kCornerInset = 0.42f;  // corner props sit this far in from a room's corners

// Sets the maze up at the first frame (the grid builds its rooms outside
// the scene's construction batch), fills it and aims the orbiting camera.
class MazeViewer : public engine::Component {
 public:
  // A copy of the caller's options, with rows and columns raised to at least 2 by
  // BuildMazeViewerScene.
  MazeViewerOptions options;
  Grid* grid = nullptr;
  LevelController* level = nullptr;
  // At most one of these two is set, depending on `cameraRig`; the other stays null and its steps
  // are skipped.
  OrbitCamera* orbit = nullptr;        // or
  CameraController* rig = nullptr;

 protected:
  void Start() override;

 private:
  // Returns the number of hostages.
  int Populate(const std::vector<Tile*>& tiles, Tile& entry, Tile& exit);
  void PlaceProps(const std::vector<Tile*>& tiles);
  void ShowScreens(int hostages);
  void AimCamera(const Tile& entry, const Tile& exit, Vec3 size, Vec3 middle);
};

void MazeViewer::Start() {
  // Rows go in x and columns in y. The room list, entrance and exit read below are those left by
  // this call.
  grid->Init(engine::Vec2(float(options.rows), float(options.columns)));
  std::vector<Tile*> tiles;
  for (const auto& t : grid->allTiles.all()) {
    if (t && t->gameObject().activeInHierarchy()) tiles.push_back(t.get());
  }
  Tile* entry = level->_currentEntrance.get();
  Tile* exit = level->_currentExit.get();
  // Without rooms, an entrance or an exit there is nothing to fill or aim at, so the screens and
  // the sea are left out too.
  if (tiles.empty() || !entry || !exit) return;
  if (options.alarm) {
    for (Tile* t : tiles) t->SetAlarm();
  }
  // Populate runs before the screens because they show its hostage count, which is 0 for an
  // unpopulated maze.
  const int hostages = options.populate ? Populate(tiles, *entry, *exit) : 0;
  if (options.hud) ShowScreens(hostages);
  const auto [size, middle] = PlaceWaterAround(scene(), *grid);
  if (orbit) AimCamera(*entry, *exit, size, middle);
}

void MazeViewer::ShowScreens(int hostages) {
  constexpr int kMoney = 120;
  // The HUD alone needs no UiManager; the other screens go through one and its Init.
  if (options.screen == MazeViewerScreen::Hud) {
    if (auto* hud = Place(scene(), "HUD", Vec3(0)).GetComponent<Hud>()) {
      hud->ShowLevel(1);
      hud->ShowRescued(0, hostages);
      hud->ShowMoney(kMoney);
    }
    return;
  }
  auto* ui = Place(scene(), "UiManager", Vec3(0)).GetComponent<UiManager>();
  if (!ui) return;
  ui->Init(kMoney, 0, 1, hostages);
  if (options.screen == MazeViewerScreen::Settings) UiEvents::OpenSettings.Invoke();
  if (options.screen == MazeViewerScreen::Menu || options.screen == MazeViewerScreen::Settings) {
    // The menu's gift shown ready, after its own first check.
    Invoke(0.1f, [this] {
      for (PeriodicReward* reward : scene().FindObjectsOfType<PeriodicReward>())
        reward->ActivateReward();
    });
    return;
  }
  // The remaining screens lie past the menu, so the game is started first. Playing stops there;
  // what is left shows the results, as won only for Won.
  ui->StartGame();
  if (options.screen == MazeViewerScreen::Playing) {
    ui->SetNPCAmount(hostages, hostages);
    return;
  }
  const bool won = options.screen == MazeViewerScreen::Won;
  const int next = std::min(1, int(Art::Get().skins().size()) - 1);
  // Sample results: 100 for a rating of 3 and 25 for a rating of 0 agree with GameManager's rating
  // * 25 + 25.
  ui->ShowResults(won, won ? 100 : 25, won ? 3 : 0, 75, next, "Ninja");
}

// The camera sees the way from the entrance (left) to the exit (right).
void MazeViewer::AimCamera(const Tile& entry, const Tile& exit, Vec3 size, Vec3 middle) {
  const Vec3 way = exit.transform().position() - entry.transform().position();
  // Adds the way's own heading to the chosen angle, so the view keeps the same relation to the way
  // however the maze lies. A way along +x adds 0 degrees, one along +z adds -90.
  orbit->angle = options.cameraAngle + std::atan2(-way.z, way.x) * engine::kRad2Deg;
  orbit->center = options.aroundEntrance ? entry.transform().position() : middle;
  // A positive `cameraDistance` is kept as given, and a view around the entrance keeps the
  // distance set by the builder.
  if (options.cameraDistance <= 0 && !options.aroundEntrance) {
    // Far enough for the whole way to fit across a 16:9 view.
    const Vec3 along = engine::SafeNormalize(Vec3(way.x, 0, way.z));
    // The board's size measured along the way, plus a room spacing at each end: 40 along x with w
    // = 2 gives 44.
    const float length = std::abs(glm::dot(size, along)) + grid->w * 2;
    const float halfWidth =
        std::tan(options.fieldOfView * 0.5f * engine::kDeg2Rad) * (16.0f / 9.0f);
    // `halfWidth` is half the view's width at distance 1. For a field of view of 60 it is 0.577 *
    // 16/9 = 1.026, so a length of 44 gives 22 / 1.026 + 2, about 23.4.
    orbit->distance = length * 0.5f / halfWidth + 2;
  }
  orbit->Place();
}

int MazeViewer::Populate(const std::vector<Tile*>& tiles, Tile& entry, Tile& exit) {
  Scene& scene = this->scene();
  // Starts with the entrance and exit, so the random picks below avoid them while other rooms can
  // be found.
  std::vector<const Tile*> used = {&entry, &exit};
  // Draws rooms at random until one is unused and its coord.x is at least `minColumn`, then marks
  // it used. After 60 failed draws it settles for any room, used or not, so a small or crowded
  // maze can't hang the loop.
  auto freeTile = [&](float minColumn) -> Vec3 {
    for (int tries = 0; tries < 60; ++tries) {
      Tile* t = tiles[std::size_t(engine::Random::Range(0, int(tiles.size())))];
      if (t->coord.x < minColumn || std::find(used.begin(), used.end(), t) != used.end()) continue;
      used.push_back(t);
      return t->transform().position();
    }
    return tiles[std::size_t(engine::Random::Range(0, int(tiles.size())))]->transform().position();
  };
  // The numbers placed grow with the rooms: 200 rooms give 10 guards, 5 hostages and 40 props,
  // while small mazes still get 2 guards and 2 hostages.
  const int count = int(tiles.size());

  // The player at the entrance, facing the way in, with the exit arrow.
  GameObject& player = Place(scene, "Player", entry.transform().position(), 90);
  if (rig) {
    rig->Init(player);
    rig->StartGame();
  }
  // A child of the player, so the position is local to the player and the arrow moves with it.
  Place(scene, "ExitArrow", {0, 0.04f, 0.75f}, 0, &player.transform())
      .transform()
      .SetLocalScale(Vec3(1.2f));
  // Guards facing a door or a wall, and chained hostages (the room first,
  // then the turn).
  for (int i = 0; i < std::max(2, count / 20); ++i) {
    // Kept in its own statement because C++ leaves the order of evaluating arguments open; drawing
    // both inside the call could swap the two random numbers and change the layout between
    // compilers.
    const Vec3 at = freeTile(2);
    // One of six turns: 30, 90, 150, 210, 270 or 330 degrees.
    Place(scene, "Guard", at, float(engine::Random::Range(0, 6)) * 60.0f + 30.0f);
  }
  const int hostages = std::max(2, count / 40);
  for (int i = 0; i < hostages; ++i) {
    const Vec3 at = freeTile(1);
    Place(scene, "Hostage", at, float(engine::Random::Range(0, 360)));
  }
  for (const std::string& name : PickupNames()) Place(scene, "Pickup" + name, freeTile(1));
  PlaceProps(tiles);
  return hostages;
}

// Money and props in the rooms' corners.
void MazeViewer::PlaceProps(const std::vector<Tile*>& tiles) {
  // The order matters: index 3, the money, is tested by number when the turn is chosen below.
  static const char* const kProps[] = {"Crate", "Barrel", "Plant", "Money"};
  const int count = int(tiles.size());
  const float corner = grid->h * 0.5f;
  // One prop for every five rooms, none below five. Rooms are drawn without a record of use, so a
  // room can hold several props or share with a character.
  for (int i = 0; i < count / 5; ++i) {
    const Tile& t = *tiles[std::size_t(engine::Random::Range(0, count))];
    const float yaw = float(engine::Random::Range(0, 6)) * 60.0f;
    const float a = yaw * engine::kDeg2Rad;
    // The yaw also gives the direction from the room's centre: 0 points along +z, 90 would point
    // along +x. With h = 2 the prop stands 1 - 0.42 = 0.58 from the centre.
    const Vec3 at =
        t.transform().position() + Vec3(std::sin(a), 0, std::cos(a)) * (corner - kCornerInset);
    const int prop = engine::Random::Range(0, 4);
    Place(scene(), kProps[prop], at, prop == 3 ? yaw * 0.5f : yaw);  // money lies half turned
  }
}

}  // namespace

void BuildMazeViewerScene(Scene& scene, const MazeViewerOptions& options) {
  RegisterCharacterPrefabs();
  RegisterPickupPrefabs();
  RegisterPropPrefabs();
  RegisterScreenPrefabs();
  scene.GetSystem<engine::RenderWorld>().environment = Art::Get().environment;

  const MazeSceneObjects maze = BuildMazeScene(scene, DefaultMazeContent());
  auto& viewer = scene.CreateObject("Maze Viewer").AddComponent<MazeViewer>();
  if (options.cameraRig) {
    RegisterCameraPrefabs();
    viewer.rig = Place(scene, "CameraController", Vec3(0)).GetComponent<CameraController>();
  } else {
    GameObject& camera = scene.CreateObject("Orbit Camera");
    camera.AddComponent<engine::VirtualCamera>().fieldOfView = options.fieldOfView;
    auto& orbit = camera.AddComponent<OrbitCamera>();
    // The 20 is a starting value for when no distance is given; AimCamera replaces it with a
    // fitted one unless the view is around the entrance.
    orbit.distance = options.cameraDistance > 0 ? options.cameraDistance : 20;
    orbit.elevation = options.cameraElevation;
    orbit.angle = options.cameraAngle;
    orbit.degreesPerSecond = options.orbitDegreesPerSecond;
    viewer.orbit = &orbit;
  }
  viewer.options = options;
  viewer.options.columns = std::max(2, options.columns);
  viewer.options.rows = std::max(2, options.rows);
  viewer.grid = maze.grid;
  viewer.level = maze.level;
}

}  // namespace game
