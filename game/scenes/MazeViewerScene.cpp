#include "game/scenes/MazeViewerScene.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/camera/VirtualCamera.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/data/Art.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/data/MazeData.hpp"
#include "game/scenes/MazeScene.hpp"
#include "game/models/CharacterModels.hpp"
#include "game/camera/OrbitCamera.hpp"
#include "game/level/Hover.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Tile.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::MaterialRef;
using engine::MeshRenderer;
using engine::Scene;
using engine::Vec3;

constexpr float kCornerInset = 0.42f;  // corner props sit this far in from a room's corners

// Water around a board, with a hole under the rooms (nothing shows there),
// as a grid of cells so that the fog, worked out per vertex, fades it
// smoothly with distance. `holeX` and `holeZ` are the hole's half sizes.
void RegisterWater(float halfX, float halfZ, float holeX, float holeZ) {
  engine::MeshCatalogue::Register("WaterPlane", [=] {
    engine::MeshBuilder b("WaterPlane");
    b.BeginSlot();
    const float cell = 6.0f;
    const int nx = int(std::ceil(halfX / cell)), nz = int(std::ceil(halfZ / cell));
    for (int i = -nx; i < nx; ++i) {
      for (int j = -nz; j < nz; ++j) {
        const float x0 = float(i) * cell, x1 = x0 + cell, z0 = float(j) * cell, z1 = z0 + cell;
        if (x0 >= -holeX && x1 <= holeX && z0 >= -holeZ && z1 <= holeZ) continue;
        b.AddQuad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0});
      }
    }
    return b.Build();
  });
}

GameObject& Place(Scene& scene, const char* name, const std::string& model, std::vector<MaterialRef> materials,
                  Vec3 at, float yaw = 0, engine::Transform* parent = nullptr) {
  GameObject& o = scene.CreateObject(name, parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalEulerAngles({0, yaw, 0});
  o.AddComponent<MeshRenderer>(model, std::move(materials));
  return o;
}

// A heads-up display as a level starts: level, rescued hostages, money,
// the hint to drag, and the joystick (drawn while dragging).
void BuildHud(Scene& scene, int hostages) {
  const Art& art = Art::Get();
  GameObject& canvas = scene.CreateObject("HUD");
  canvas.AddComponent<engine::Canvas>().referenceResolution = engine::Vec2(1920, 1080);
  auto widget = [&](const char* name, engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset,
                    GameObject* parent = nullptr) -> GameObject& {
    GameObject& o = scene.CreateObject(name, &(parent ? parent : &canvas)->transform());
    o.AddComponent<engine::RectTransform>().Place(anchor, size, offset);
    return o;
  };
  auto label = [&](GameObject& o, const std::string& text, float size, engine::TextAlignment align) {
    auto& l = o.AddComponent<engine::Label>();
    l.text = text;
    l.fontSize = size;
    l.alignment = align;
    return &l;
  };
  auto pill = [&](GameObject& o, engine::Vec4 colour) {
    auto& i = o.AddComponent<engine::Image>();
    i.picture = "Pill";
    i.color = colour;
  };
  const engine::Vec4 dark(0.1f, 0.1f, 0.18f, 0.55f);
  GameObject& level = widget("Level", {0, 0}, {300, 84}, {36, 32});
  pill(level, dark);
  label(level, "LEVEL 1", 44, engine::TextAlignment::Center);

  GameObject& rescued = widget("Rescued", {0.5f, 0}, {260, 84}, {0, 32});
  pill(rescued, dark);
  GameObject& bar = widget("Bar", {0.5f, 1}, {200, 12}, {0, -12}, &rescued);
  auto& fill = bar.AddComponent<engine::Image>();
  fill.color = art.Color("Hostage");
  fill.filled = true;
  fill.SetFillAmount(0.0f);
  label(rescued, "0 / " + std::to_string(hostages), 42, engine::TextAlignment::Center);

  GameObject& money = widget("Money", {1, 0}, {250, 84}, {-36, 32});
  pill(money, dark);
  GameObject& coin = widget("Coin", {0, 0.5f}, {56, 56}, {16, 0}, &money);
  auto& coinImage = coin.AddComponent<engine::Image>();
  coinImage.picture = "Coin";
  coinImage.color = art.Color("Coin");
  coinImage.filled = true;
  coinImage.fillMethod = engine::FillMethod::Radial;
  label(widget("Amount", {1, 0.5f}, {160, 84}, {-20, 0}, &money), "120", 42, engine::TextAlignment::Right);

  GameObject& hint = widget("Hint", {0.5f, 1}, {1500, 90}, {0, -60});
  label(hint, "Drag to move: free the hostages and reach the boat!", 40, engine::TextAlignment::Center);
  hint.AddComponent<engine::PanelGroup>().alpha = 0.9f;
  auto& stick = widget("Joystick", {0.5f, 0.5f}, {1920, 1080}, {0, 0}).AddComponent<engine::OnScreenJoystick>();
  stick.radius = 110;
}

// Sets the maze up at the first frame (the grid builds its rooms outside
// the scene's construction batch), fills it and aims the orbiting camera.
class MazeViewer : public engine::Component {
 public:
  MazeViewerOptions options;
  Grid* grid = nullptr;
  LevelController* level = nullptr;
  OrbitCamera* orbit = nullptr;

 protected:
  void Start() override;

 private:
  // Returns the number of hostages.
  int Populate(const std::vector<Tile*>& tiles, Tile& entry, Tile& exit);
};

void MazeViewer::Start() {
  grid->Init(engine::Vec2(float(options.rows), float(options.columns)));
  std::vector<Tile*> tiles;
  for (const auto& t : grid->allTiles.all()) {
    if (t && t->gameObject().activeInHierarchy()) tiles.push_back(t.get());
  }
  Tile* entry = level->_currentEntrance.get();
  Tile* exit = level->_currentExit.get();
  if (tiles.empty() || !entry || !exit) return;
  if (options.alarm) {
    for (Tile* t : tiles) t->SetAlarm();
  }
  const int hostages = options.populate ? Populate(tiles, *entry, *exit) : 0;
  if (options.hud) BuildHud(scene(), hostages);

  // Water around the board, with a hole under the rooms.
  Vec3 lo(1e9f), hi(-1e9f);
  for (Tile* t : tiles) {
    lo = glm::min(lo, t->transform().position());
    hi = glm::max(hi, t->transform().position());
  }
  const Vec3 size = hi - lo, middle = (lo + hi) * 0.5f;
  RegisterWater(size.x * 1.5f + 30, size.z * 1.5f + 30, size.x * 0.5f - grid->w * 0.5f, size.z * 0.5f - grid->dr * 0.5f);
  Place(scene(), "Water", "WaterPlane", {Art::Get().Material("Water")}, Vec3(middle.x, -0.3f, middle.z));

  // The camera sees the way from the entrance (left) to the exit (right).
  const Vec3 way = exit->transform().position() - entry->transform().position();
  orbit->angle = options.cameraAngle + std::atan2(-way.z, way.x) * engine::kRad2Deg;
  orbit->center = options.aroundEntrance ? entry->transform().position() : middle;
  if (options.cameraDistance <= 0 && !options.aroundEntrance) {
    // Far enough for the whole way to fit across a 16:9 view.
    const Vec3 along = engine::SafeNormalize(Vec3(way.x, 0, way.z));
    const float length = std::abs(glm::dot(size, along)) + grid->w * 2;
    const float halfWidth = std::tan(options.fieldOfView * 0.5f * engine::kDeg2Rad) * (16.0f / 9.0f);
    orbit->distance = length * 0.5f / halfWidth + 2;
  }
  orbit->Place();
}

int MazeViewer::Populate(const std::vector<Tile*>& tiles, Tile& entry, Tile& exit) {
  Scene& scene = this->scene();
  const Art& art = Art::Get();
  const float corner = grid->h * 0.5f;
  std::vector<const Tile*> used = {&entry, &exit};
  auto freeTile = [&](float minColumn) -> Tile& {
    for (int tries = 0; tries < 60; ++tries) {
      Tile* t = tiles[std::size_t(engine::Random::Range(0, int(tiles.size())))];
      if (t->coord.x < minColumn || std::find(used.begin(), used.end(), t) != used.end()) continue;
      used.push_back(t);
      return *t;
    }
    return *tiles[std::size_t(engine::Random::Range(0, int(tiles.size())))];
  };
  const int count = int(tiles.size());

  // The player at the entrance, facing the way in, with the exit arrow.
  GameObject& player = scene.CreateObject("Player");
  player.transform().SetPosition(entry.transform().position());
  player.transform().SetEulerAngles({0, 90, 0});
  CharacterRig::Build(player, art.Skin(0)).SetPose(Pose::Idle);
  GameObject& arrow = Place(scene, "ExitArrow", "ExitArrow", {art.Material("ExitArrow", "glow")},
                            {0, 0.04f, 0.75f}, 0, &player.transform());
  arrow.transform().SetLocalScale(Vec3(1.2f));

  // Guards with their sight fans, facing a door or a wall.
  for (int i = 0; i < std::max(2, count / 20); ++i) {
    GameObject& g = scene.CreateObject("Guard");
    g.transform().SetPosition(freeTile(2).transform().position());
    g.transform().SetEulerAngles({0, float(engine::Random::Range(0, 6)) * 60.0f + 30.0f, 0});
    CharacterRig::Build(g, {CharacterKind::Guard, "Guard", "GuardAccent", "GuardPants", "Skin"});
  }
  // Chained hostages.
  const int hostages = std::max(2, count / 40);
  for (int i = 0; i < hostages; ++i) {
    GameObject& h = scene.CreateObject("Hostage");
    h.transform().SetPosition(freeTile(1).transform().position());
    h.transform().SetEulerAngles({0, float(engine::Random::Range(0, 360)), 0});
    CharacterRig::Build(h, {CharacterKind::Hostage, "Hostage", "HostageAccent", "HostagePants", "Skin"});
  }
  // The seven pickups, each hovering over a glowing ring.
  int n = 0;
  for (const std::string& name : PickupNames()) {
    GameObject& root = scene.CreateObject(name.c_str());
    root.transform().SetPosition(freeTile(1).transform().position());
    Place(scene, "Ring", "PickupRing", {art.Material("PickupGlow", "glow")}, {0, 0.02f, 0}, 0, &root.transform());
    const bool glass = name == "Phantom";
    GameObject& item = Place(scene, "Item", "Pickup" + name,
                             {art.Material(name, glass ? "glass" : ""), art.Material(glass ? "Eyes" : "GuardAccent")},
                             {0, 0.42f, 0}, 0, &root.transform());
    item.AddComponent<Hover>().phase = 0.37f * float(n++);
    scene.CreateObject("Shadow", &root.transform()).AddComponent<MeshRenderer>().blobShadowRadius = 0.18f;
  }
  // Money and props in the rooms' corners.
  for (int i = 0; i < count / 5; ++i) {
    const Tile& t = *tiles[std::size_t(engine::Random::Range(0, count))];
    const float yaw = float(engine::Random::Range(0, 6)) * 60.0f;
    const float a = yaw * engine::kDeg2Rad;
    const Vec3 at = t.transform().position() + Vec3(std::sin(a), 0, std::cos(a)) * (corner - kCornerInset);
    switch (engine::Random::Range(0, 4)) {
      case 0: Place(scene, "Crate", "Crate", {art.Material("Crate"), art.Material("CrateTrim")}, at, yaw); break;
      case 1: Place(scene, "Barrel", "Barrel", {art.Material("Barrel"), art.Material("BarrelHoop")}, at, yaw); break;
      case 2: Place(scene, "Plant", "Plant", {art.Material("Plant"), art.Material("Pot")}, at, yaw); break;
      default: Place(scene, "Money", "Money", {art.Material("Money"), art.Material("Coin")}, at, yaw * 0.5f);
    }
  }
  return hostages;
}

}  // namespace

void BuildMazeViewerScene(Scene& scene, const MazeViewerOptions& options) {
  RegisterModels();
  const Art& art = Art::Get();
  scene.GetSystem<engine::RenderWorld>().environment = art.environment;

  const MazeSceneObjects maze = BuildMazeScene(scene, DefaultMazeContent());
  GameObject& camera = scene.CreateObject("Orbit Camera");
  camera.AddComponent<engine::VirtualCamera>().fieldOfView = options.fieldOfView;
  auto& orbit = camera.AddComponent<OrbitCamera>();
  orbit.distance = options.cameraDistance > 0 ? options.cameraDistance : 20;
  orbit.elevation = options.cameraElevation;
  orbit.angle = options.cameraAngle;
  orbit.degreesPerSecond = options.orbitDegreesPerSecond;

  auto& viewer = scene.CreateObject("Maze Viewer").AddComponent<MazeViewer>();
  viewer.options = options;
  viewer.options.columns = std::max(2, options.columns);
  viewer.options.rows = std::max(2, options.rows);
  viewer.grid = maze.grid;
  viewer.level = maze.level;
  viewer.orbit = &orbit;
}

}  // namespace game
