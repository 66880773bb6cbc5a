/*
 * Builds a viewer scene with a random hexagonal maze, optional inhabitants and props, an optional
 * heads-up display and an orbiting camera. CarveBoard decides the doors as bits per tile, and
 * BuildMazeViewerScene turns them into floors, walls, lamps and posts. Shared walls are drawn from
 * one side, so both tiles must agree on a door. Mesh slots and material lists are matched by
 * position, which means a change to one needs the same change in the other. Layout choices draw on
 * the engine's shared random generator, so the order of the draws is part of the result for a
 * given seed.
 */
#include "game/content/MazeViewerScene.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/camera/VirtualCamera.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/content/Art.hpp"
#include "game/content/CharacterRig.hpp"
#include "game/content/Models.hpp"
#include "game/content/ShowcaseMotion.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::MaterialRef;
using engine::MeshRenderer;
using engine::Scene;
using engine::Vec3;

// Room geometry of the board: width across flat sides and row distance.
constexpr float kW = 2.08f;
// This is kW times sqrt(3)/2, the row distance at which hexagons with a corner toward +z fit
// without gaps. It must change together with kW.
constexpr float kDr = 1.8013327f;
// About 1.2; in a regular hexagon this is also the length of a side, which is why the walls use it
// as their length.
const float kCorner = kW / std::sqrt(3.0f);  // centre to corner
constexpr float kWallHeight = 0.62f;
constexpr float kWallThickness = 0.16f;

// Offsets of the neighbour in direction k (0 up-right, clockwise), for even
// and odd rows.
constexpr int kEven[6][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
// The pairs are {column, row}. Odd rows stand half a width further right, so up-right from (2, 2)
// is (2, 3), but from (2, 1) it is (3, 2). Side k of a tile is side (k + 3) % 6 of its neighbour,
// and both tables must keep that.
constexpr int kOdd[6][2] = {{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}};

// The slots are numbered in the order of the BeginSlot calls, and the material lists in
// BuildMazeViewerScene follow that order.
void RegisterViewerModels() {
  using engine::MeshBuilder;
  engine::MeshCatalogue::Register("ViewerFloor", [] {
    MeshBuilder b("ViewerFloor");
    b.BeginSlot();  // 0: floor
    b.AddPrism({0, 0, 0}, 6, kCorner, -0.02f, 0.0f, 0, true);
    b.BeginSlot();  // 1: rim
    b.AddPrism({0, 0, 0}, 6, kCorner, -0.35f, -0.02f, 0, false);
    return b.Build();
  });
  engine::MeshCatalogue::Register("ViewerWall", [] {
    MeshBuilder b("ViewerWall");
    const float len = kCorner;
    b.BeginSlot();  // 0: top
    b.AddBox({0, kWallHeight - 0.04f, 0}, {len, 0.08f, kWallThickness + 0.04f});
    b.BeginSlot();  // 1: main
    // Fills the space between the base, which ends at 0.1, and the top, which starts at 0.54:
    // centre 0.32, height 0.44.
    b.AddBox({0, (kWallHeight - 0.08f + 0.1f) / 2, 0}, {len, kWallHeight - 0.18f, kWallThickness});
    b.BeginSlot();  // 2: base
    b.AddBox({0, 0.05f, 0}, {len, 0.1f, kWallThickness + 0.04f});
    return b.Build();
  });
  engine::MeshCatalogue::Register("ViewerPost", [] {
    MeshBuilder b("ViewerPost");
    b.BeginSlot();  // 0: top
    // The cap ends at 0.64, a little above the walls' 0.62, so that the two upper faces don't lie
    // in one plane and flicker.
    b.AddPrism({0, 0, 0}, 6, 0.13f, kWallHeight - 0.08f, kWallHeight + 0.02f, 30);
    b.BeginSlot();  // 1: main
    b.AddPrism({0, 0, 0}, 6, 0.11f, 0.0f, kWallHeight - 0.08f, 30);
    return b.Build();
  });
  engine::MeshCatalogue::Register("ViewerLamp", [] {
    MeshBuilder b("ViewerLamp");
    b.BeginSlot();
    b.AddFrustum({0, 0, 0}, 0.07f, 0.05f, 0.09f, 6);
    b.AddSphere({0, 0.1f, 0}, 0.05f, 0);
    return b.Build();
  });
}

// Water around a board, with a hole under the rooms (nothing shows there),
// as a grid of cells so that the fog, worked out per vertex, fades it
// smoothly with distance. `holeX` and `holeZ` are the hole's half sizes.
void RegisterWater(float halfX, float halfZ, float holeX, float holeZ) {
  // The sizes are captured by copy, so the builder doesn't depend on this function's arguments
  // still being alive when it runs.
  engine::MeshCatalogue::Register("WaterPlane", [=] {
    engine::MeshBuilder b("WaterPlane");
    b.BeginSlot();
    const float cell = 6.0f;
    // Rounds up to whole cells, so the water covers at least the size asked for: a half size of 40
    // gives 7 cells each way, out to 42.
    const int nx = int(std::ceil(halfX / cell)), nz = int(std::ceil(halfZ / cell));
    for (int i = -nx; i < nx; ++i) {
      for (int j = -nz; j < nz; ++j) {
        const float x0 = float(i) * cell, x1 = x0 + cell, z0 = float(j) * cell, z1 = z0 + cell;
        // Leaves out just the cells that lie wholly inside the hole, so the opening is never
        // larger than asked. With a half size of 9 it spans -6 to 6.
        if (x0 >= -holeX && x1 <= holeX && z0 >= -holeZ && z1 <= holeZ) continue;
        b.AddQuad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0});
      }
    }
    return b.Build();
  });
}

// Position and yaw are relative to the parent, or to the scene when there is none. The object is
// returned so that callers can hang children or components on it.
GameObject& Place(Scene& scene, const char* name, const std::string& model, std::vector<MaterialRef> materials,
                  Vec3 at, float yaw = 0, engine::Transform* parent = nullptr) {
  GameObject& o = scene.CreateObject(name, parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalEulerAngles({0, yaw, 0});
  o.AddComponent<MeshRenderer>(model, std::move(materials));
  return o;
}

// The tiles and doors of one maze, stored column by column. A door between two tiles is held as a
// bit in both; the entrance and exit doors lead off the board and have one bit each.
struct Board {
  int cols = 0, rows = 0;
  std::vector<std::uint8_t> open;  // per tile: bit k set when side k is a door
  std::vector<bool> present;
  int entryRow = 0, exitRow = 0;

  // With 4 rows, the tile in column 2 and row 1 has index 2 * 4 + 1 = 9.
  int Index(int c, int r) const { return c * rows + r; }
  // The bounds are tested before `present` is read, so coordinates beyond the board are fine to
  // pass.
  bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < cols && r < rows && present[Index(c, r)]; }
  static void Offset(int r, int k, int& dc, int& dr) {
    const auto& t = (r % 2) ? kOdd : kEven;
    dc = t[k][0];
    dr = t[k][1];
  }
  // With 3 rows, z is -1.80, 0 and 1.80. With 4 columns, x starts at -4.16 in even rows and at
  // -3.12 in odd ones, half a width further right.
  Vec3 Center(int c, int r) const {
    return Vec3(kW * (float(c) + 0.5f * float(r % 2)) - float(cols) * kW * 0.5f, 0,
                float(r) * kDr - (float(rows) * 0.5f * kDr - 0.5f * kDr));
  }
};

// A stand-in maze: a depth-first carve over the whole board with a few
// extra doors, entrance in the first column and exit in the last.
Board CarveBoard(int cols, int rows) {
  // The carve opens a door just to tiles not yet seen, which links the whole board to the entrance
  // by single paths; the loops are added afterwards.
  Board b;
  b.cols = cols;
  b.rows = rows;
  b.open.assign(std::size_t(cols * rows), 0);
  b.present.assign(std::size_t(cols * rows), true);
  b.entryRow = engine::Random::Range(0, rows);
  b.exitRow = engine::Random::Range(0, rows);
  std::vector<bool> seen(std::size_t(cols * rows), false);
  std::vector<std::pair<int, int>> stack = {{0, b.entryRow}};
  seen[b.Index(0, b.entryRow)] = true;
  while (!stack.empty()) {
    // A copy, not a reference: the push below can move the stack's storage.
    auto [c, r] = stack.back();
    int options[6], n = 0;
    for (int k = 0; k < 6; ++k) {
      int dc, dr;
      Board::Offset(r, k, dc, dr);
      if (b.Inside(c + dc, r + dr) && !seen[b.Index(c + dc, r + dr)]) options[n++] = k;
    }
    // A dead end steps back to the previous tile, which may still have unseen neighbours. The
    // carve ends when the stack has emptied back past the entrance.
    if (n == 0) {
      stack.pop_back();
      continue;
    }
    // Favour the way toward the exit, as the main path does.
    int k = options[engine::Random::Range(0, n)];
    // In about a third of the steps, side 1 (right) replaces the draw if that neighbour is still
    // unseen. Otherwise the draw stands, and it may be side 1 as well.
    if (engine::Random::Value() < 0.35f) {
      for (int i = 0; i < n; ++i) {
        if (options[i] == 1) k = 1;
      }
    }
    int dc, dr;
    Board::Offset(r, k, dc, dr);
    b.open[b.Index(c, r)] |= std::uint8_t(1 << k);
    // The same door seen from the other tile: side 1 here is side 4 there. Without this bit the
    // result would depend on which of the two rooms draws the wall.
    b.open[b.Index(c + dc, r + dr)] |= std::uint8_t(1 << ((k + 3) % 6));
    seen[b.Index(c + dc, r + dr)] = true;
    stack.push_back({c + dc, r + dr});
  }
  // A 10 by 6 board gets 12 tries. Those that point off the board are skipped and those that hit
  // an existing door change nothing, so this is an upper limit for extra doors.
  for (int i = 0; i < cols * rows / 5; ++i) {  // loops
    const int c = engine::Random::Range(0, cols), r = engine::Random::Range(0, rows), k = engine::Random::Range(0, 6);
    int dc, dr;
    Board::Offset(r, k, dc, dr);
    if (!b.Inside(c + dc, r + dr)) continue;
    b.open[b.Index(c, r)] |= std::uint8_t(1 << k);
    b.open[b.Index(c + dc, r + dr)] |= std::uint8_t(1 << ((k + 3) % 6));
  }
  // Side 4 faces left out of the first column and side 1 right out of the last. No tile lies
  // beyond, so there is no second bit to set.
  b.open[b.Index(0, b.entryRow)] |= 1 << 4;
  b.open[b.Index(cols - 1, b.exitRow)] |= 1 << 1;
  return b;
}

engine::ParticleSettings LampGlow() {
  engine::ParticleSettings s;
  s.looping = true;
  s.playOnAwake = true;
  s.rateOverTime = 6;
  s.lifetime = {0.5f, 0.8f};
  s.speed = {0.05f, 0.15f};
  s.size = {0.25f, 0.35f};
  s.endSizeFactor = 1.6f;
  s.shapeRadius = 0.02f;
  // At 6 particles a second living up to 0.8 s, about 5 exist at once, which stays under this
  // limit.
  s.maxParticles = 8;
  return s;
}

// Returns the number of hostages.
int Populate(Scene& scene, const Board& board, const Art& art) {
  auto tile = [&](int c, int r) { return board.Center(c, r); };
  auto randomTile = [&](int minCol, int maxCol) {
    return tile(engine::Random::Range(minCol, maxCol), engine::Random::Range(0, board.rows));
  };
  const Vec3 entry = tile(0, board.entryRow);
  const Vec3 exit = tile(board.cols - 1, board.exitRow);

  // The player at the entrance, facing the way in.
  GameObject& player = scene.CreateObject("Player");
  player.transform().SetPosition(entry);
  player.transform().SetEulerAngles({0, 90, 0});
  CharacterRig::Build(player, art.Skin(0)).SetPose(Pose::Idle);
  GameObject& arrow = Place(scene, "ExitArrow", "ExitArrow", {art.Material("ExitArrow", "glow")},
                            {0, 0.04f, 0.75f}, 0, &player.transform());
  arrow.transform().SetLocalScale(Vec3(1.2f));

  const int cols = board.cols;
  // The entrance and exit count as taken from the start, which keeps the free-tile search away
  // from them.
  std::vector<Vec3> used = {entry, exit};
  auto freeTile = [&](int minCol, int maxCol) {
    // The number of tries is limited so that a small, crowded board can't hang the search. After
    // 40 misses a random tile is returned even if it is taken.
    for (int tries = 0; tries < 40; ++tries) {
      const Vec3 p = randomTile(minCol, maxCol);
      // Neighbouring tile centres are 2.08 apart, so a distance under 0.1 means the same tile.
      if (std::none_of(used.begin(), used.end(), [&](Vec3 u) { return glm::distance(u, p) < 0.1f; })) {
        used.push_back(p);
        return p;
      }
    }
    return randomTile(minCol, maxCol);
  };

  // Guards with their sight fans.
  const int guards = std::max(2, cols * board.rows / 20);
  for (int i = 0; i < guards; ++i) {
    GameObject& g = scene.CreateObject("Guard");
    // Guards start at column 2 and hostages at column 1, which leaves the player some room at the
    // entrance.
    g.transform().SetPosition(freeTile(2, cols));
    // The angles 30, 90, 150 and so on point at the middle of a side, so a guard looks straight at
    // a door or a wall and not into a corner.
    g.transform().SetEulerAngles({0, float(engine::Random::Range(0, 6)) * 60.0f + 30.0f, 0});
    CharacterRig::Build(g, {CharacterKind::Guard, "Guard", "GuardAccent", "GuardPants", "Skin"});
  }
  // Chained hostages.
  const int hostages = std::max(2, guards / 2);
  for (int i = 0; i < hostages; ++i) {
    GameObject& h = scene.CreateObject("Hostage");
    h.transform().SetPosition(freeTile(1, cols));
    h.transform().SetEulerAngles({0, float(engine::Random::Range(0, 360)), 0});
    CharacterRig::Build(h, {CharacterKind::Hostage, "Hostage", "HostageAccent", "HostagePants", "Skin"});
  }
  // The seven pickups, each hovering over a glowing ring.
  int n = 0;
  for (const std::string& name : PickupNames()) {
    GameObject& root = scene.CreateObject(name.c_str());
    // The shift of about 0.46 is added after the choice, so `used` keeps the tile's centre, which
    // the distance test relies on.
    root.transform().SetPosition(freeTile(1, cols) + Vec3(0.35f, 0, -0.3f));
    Place(scene, "Ring", "PickupRing", {art.Material("PickupGlow", "glow")}, {0, 0.02f, 0}, 0, &root.transform());
    const bool glass = name == "Phantom";
    GameObject& item = Place(scene, "Item", "Pickup" + name,
                             {art.Material(name, glass ? "glass" : ""), art.Material(glass ? "Eyes" : "Eyes")},
                             {0, 0.42f, 0}, 0, &root.transform());
    // Phantom keeps its glass body and the Eyes colour; the other pickups get a plain body with
    // GuardAccent in the second slot.
    if (!glass) item.GetComponent<MeshRenderer>()->SetMaterials({art.Material(name), art.Material("GuardAccent")});
    // The item floats at 0.42, so its own blob shadow is turned off and a separate object at the
    // root's height carries one.
    item.GetComponent<MeshRenderer>()->blobShadowRadius = 0;
    // Steps of 0.37 in phase keep the pickups from moving in unison.
    item.AddComponent<Hover>().phase = 0.37f * float(n++);
    auto& shadow = scene.CreateObject("Shadow", &root.transform()).AddComponent<MeshRenderer>();
    shadow.blobShadowRadius = 0.18f;
  }
  // Money and corner props.
  for (int i = 0; i < cols * board.rows / 6; ++i) {
    // Props don't go through freeTile and may share a tile with a character or with another prop.
    // They stand 0.78 from the centre toward a corner, out of the middle of the room.
    const int c = engine::Random::Range(0, cols), r = engine::Random::Range(0, board.rows);
    const float corner = float(engine::Random::Range(0, 6)) * 60.0f;
    const float a = corner * engine::kDeg2Rad;
    const Vec3 at = tile(c, r) + Vec3(std::sin(a), 0, std::cos(a)) * (kCorner - 0.42f);
    switch (engine::Random::Range(0, 4)) {
      case 0: Place(scene, "Crate", "Crate", {art.Material("Crate"), art.Material("CrateTrim")}, at, corner); break;
      case 1: Place(scene, "Barrel", "Barrel", {art.Material("Barrel"), art.Material("BarrelHoop")}, at, corner); break;
      case 2: Place(scene, "Plant", "Plant", {art.Material("Plant"), art.Material("Pot")}, at, corner); break;
      default: Place(scene, "Money", "Money", {art.Material("Money"), art.Material("Coin")}, at, corner * 0.5f);
    }
  }
  // The boat waits beyond the exit.
  Place(scene, "Boat", "ViewerBoat", {art.Material("Boat"), art.Material("BoatTrim")}, exit + Vec3(kW * 1.6f, -0.3f, 0), 90);
  return hostages;
}

// A heads-up display as a level starts: level, rescued hostages, money,
// the hint to drag, and the joystick (drawn while dragging).
void BuildHud(Scene& scene, int hostages) {
  const Art& art = Art::Get();
  GameObject& canvas = scene.CreateObject("HUD");
  canvas.AddComponent<engine::Canvas>().referenceResolution = engine::Vec2(1920, 1080);
  // Sizes and offsets are in units of the 1920 by 1080 reference. The offset counts from the
  // anchor, so widgets on the right or bottom edge use negative values to stay inside. Without a
  // parent the widget goes directly under the canvas.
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
  // A child of the counter, so it moves along with it; it starts empty to match the "0 /" in the
  // text.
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

}  // namespace

// The meshes are registered before objects refer to them by name. The board is carved before
// Populate draws its random numbers, so for one seed and size the maze is the same with or without
// inhabitants.
void BuildMazeViewerScene(Scene& scene, const MazeViewerOptions& options) {
  RegisterModels();
  RegisterViewerModels();
  const Art& art = Art::Get();
  scene.GetSystem<engine::RenderWorld>().environment = art.environment;

  // At least two columns keep the entrance and the exit in different columns.
  const int cols = std::max(2, options.columns), rows = std::max(2, options.rows);
  const Board board = CarveBoard(cols, rows);
  GameObject& grid = scene.CreateObject("Grid");
  engine::Transform* g = &grid.transform();

  const MaterialRef floors[] = {art.Material("FloorA"), art.Material("FloorB"), art.Material("FloorC")};
  const MaterialRef rim = art.Material("WallBase");
  const std::vector<MaterialRef> wall = {art.Material("WallTop"), art.Material("Wall"), art.Material("WallBase")};
  const std::vector<MaterialRef> post = {art.Material("WallTop"), art.Material("Wall")};
  const MaterialRef lampOff = art.Material("LampOff");
  const MaterialRef lampLit = art.Material("LampLit", "glow");
  // Corners that already have a post. Up to three rooms meet at a corner, and each of them tries
  // to place one.
  std::map<std::pair<int, int>, bool> posts;

  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < rows; ++r) {
      const Vec3 center = board.Center(c, r);
      GameObject& room = scene.CreateObject(std::to_string(c) + ";" + std::to_string(r), g);
      room.transform().SetLocalPosition(center);
      // A fixed pattern that uses no random draws: column 2, row 3 gives (14 + 9 + 1) % 3 = 0, the
      // first floor colour. The entrance and exit colours replace it below.
      MaterialRef floor = floors[(c * 7 + r * 3 + (c * r) % 5) % 3];
      if (c == 0 && r == board.entryRow) floor = art.Material("EntranceFloor");
      if (c == cols - 1 && r == board.exitRow) floor = art.Material("ExitFloor");
      room.AddComponent<MeshRenderer>("ViewerFloor", std::vector<MaterialRef>{floor, rim});
      const std::uint8_t open = board.open[board.Index(c, r)];
      for (int k = 0; k < 6; ++k) {
        int dc, dr;
        Board::Offset(r, k, dc, dr);
        // Sides 3 to 5 of a room are sides 0 to 2 of its neighbours, so an inner wall is placed
        // once. At the board's rim there is no neighbour to do it, and the room places the wall
        // itself.
        const bool neighbour = board.Inside(c + dc, r + dr);
        // Each shared edge belongs to the room on its lower side.
        if (neighbour && k >= 3) continue;
        // Side 0 faces 30 degrees, side 1 faces 90 (+x). The same yaw turns the wall, whose length
        // runs along x, to lie along its edge, half a width (1.04) from the centre.
        const float yaw = 30.0f + 60.0f * float(k);
        const float a = yaw * engine::kDeg2Rad;
        const Vec3 dir(std::sin(a), 0, std::cos(a));
        // An open side gets no mesh at all, so a doorway is a plain gap between two posts.
        if (!(open & (1 << k))) {
          GameObject& w = Place(scene, "Side", "ViewerWall", wall, dir * (kW * 0.5f), yaw, &room.transform());
          // Spreads the lamps without random draws: column 2, row 2, side 1 adds up to 5 and gets
          // a lamp if that side is closed.
          if (options.lamps && (c + r + k) % 5 == 0) {
            const bool lit = options.alarm;
            GameObject& lamp = Place(scene, "Lamp", "ViewerLamp", {lit ? lampLit : lampOff},
                                     {0, kWallHeight, 0}, 0, &w.transform());
            if (lit) {
              auto& fx = scene.CreateObject("Glow", &lamp.transform()).AddComponent<engine::ParticleSystem>(LampGlow());
              // Level with the centre of the lamp's bulb, which the mesh puts at 0.1.
              fx.transform().SetLocalPosition({0, 0.1f, 0});
              fx.material = art.Material("LampGlow", "glow");
            }
          }
        }
      }
      for (int k = 0; k < 6; ++k) {  // corner posts, one per corner
        const float a = 60.0f * float(k) * engine::kDeg2Rad;
        const Vec3 p = center + Vec3(std::sin(a), 0, std::cos(a)) * kCorner;
        // Rooms sharing a corner reach it by different sums with tiny float differences. Rounding
        // to steps of 0.05 brings them to one key (1.04 gives 21), while different corners lie
        // about 1.2 apart.
        const std::pair<int, int> key{int(std::lround(p.x * 20)), int(std::lround(p.z * 20))};
        if (posts.emplace(key, true).second) Place(scene, "Post", "ViewerPost", post, p, 0, g);
      }
    }
  }

  // Water all around the board.
  RegisterWater(float(cols) * kW * 1.25f + 20, float(rows) * kDr * 1.25f + 20, float(cols - 1) * kW * 0.5f,
                float(rows - 1) * kDr * 0.5f);
  // At -0.3 the surface lies above the lower edge of the floors' rims (-0.35), so no gap shows
  // between them. The hole's size uses one column and one row less than the board, which keeps its
  // edge hidden under the rooms.
  Place(scene, "Water", "WaterPlane", {art.Material("Water")}, {0, -0.3f, 0});

  // Without inhabitants the count is 0 and the display reads "0 / 0".
  const int hostages = options.populate ? Populate(scene, board, art) : 0;
  if (options.hud) BuildHud(scene, hostages);

  GameObject& camera = scene.CreateObject("Orbit Camera");
  camera.AddComponent<engine::VirtualCamera>().fieldOfView = options.fieldOfView;
  auto& orbit = camera.AddComponent<OrbitCamera>();
  const float extent = std::max(float(cols) * kW, float(rows) * kDr);
  // Aims a tenth of the board's depth toward -z, which is the camera's side at angle 0.
  orbit.center = Vec3(0, 0, -0.1f * float(rows) * kDr);
  // A distance of 0 or less means fitting the board: 16 columns by 10 rows give an extent of 33.28
  // and a distance of about 27.6.
  orbit.distance = options.cameraDistance > 0 ? options.cameraDistance : extent * 0.74f + 3;
  orbit.elevation = options.cameraElevation;
  orbit.angle = options.cameraAngle;
  orbit.degreesPerSecond = options.orbitDegreesPerSecond;
  // Has to follow the settings above, as it computes the position from them; the camera is then in
  // place before its first update.
  orbit.Place();
}

}  // namespace game
