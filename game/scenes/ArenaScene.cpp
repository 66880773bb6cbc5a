/*
 * Builds the arena level's scene from a data-driven map of rooms, each with up to six neighbours.
 * BuildArenaScene registers the templates first, then places the session's controllers, creates
 * the Level and fills in its designer values. LayRooms puts one room per map entry under the
 * Level's parents and returns their tiles, which end up with ArenaBackdrop for laying the water at
 * start-up. The session is wired last, once the Level and camera it refers to exist.
 */
#include "game/scenes/ArenaScene.hpp"

#include <map>
#include <string>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/RenderWorld.hpp"
#include "game/camera/CameraController.hpp"
#include "game/data/ArenaData.hpp"
#include "game/data/Art.hpp"
#include "game/data/LevelData.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/Level.hpp"
#include "game/level/LevelViews.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/RoomDoors.hpp"
#include "game/maze/Tile.hpp"
#include "game/prefabs/MazePrefabs.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MazeScene.hpp"
#include "game/scenes/Placement.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/SessionViews.hpp"

namespace game {

namespace {

using Cell = std::pair<int, int>;  // column, row

// Read on the first call and kept, so later edits to the data file show only after a restart.
const ArenaData& DefaultArenaData() {
  static const ArenaData data = LoadArenaData(ArenaDataPath());
  return data;
}

// Border and candidate rooms open a door toward each neighbouring border or
// arena room; the arena rooms' walls are the Level's to draw.
std::vector<int> DoorsOf(const ArenaRoom& room, const std::map<Cell, ArenaRoomKind>& map) {
  std::vector<int> doors;
  if (room.kind == ArenaRoomKind::Arena) return doors;
  for (int k = 0; k < 6; ++k) {
    int dx = 0, dy = 0;
    // The row is passed because the offsets to a room's neighbours depend on it. For a room at
    // column 2, row 3, an offset of (1, 0) looks up cell (3, 3).
    Grid::FindNeighbourCoordinates(room.row, k, dx, dy);
    const auto it = map.find({room.column + dx, room.row + dy});
    // A neighbour missing from the map gets no door, and neither does an entrance or exit room.
    if (it != map.end() &&
        (it->second == ArenaRoomKind::Border || it->second == ArenaRoomKind::Arena))
      doors.push_back(k);
  }
  return doors;
}

// The rooms of the map under the Level's four parents.
std::vector<const Tile*> LayRooms(Level& level, const ArenaData& data) {
  engine::Scene& scene = level.scene();
  engine::Transform& layout = scene.CreateObject("Layout", &level.transform()).transform();
  // Columns run toward the exit; turned so that the exit lies ahead, as on the maze's board.
  layout.SetLocalEulerAngles({0, -90, 0});
  level._borders = scene.CreateObject("Borders", &layout);
  level._entranceBorder = scene.CreateObject("EntranceBorder", &layout);
  level._exitBorder = scene.CreateObject("ExitBorder", &layout);
  level._arena = scene.CreateObject("Arena", &layout);
  const std::map<ArenaRoomKind, engine::GameObject*> parents{
      {ArenaRoomKind::Border, level._borders.get()},
      {ArenaRoomKind::Entrance, level._entranceBorder.get()},
      {ArenaRoomKind::Exit, level._exitBorder.get()},
      {ArenaRoomKind::Arena, level._arena.get()}};
  // The whole map is filled before any room is built, since DoorsOf also asks about neighbours
  // that come later in the list. If two entries share a cell, the later kind wins here, yet both
  // rooms are built.
  std::map<Cell, ArenaRoomKind> map;
  for (const ArenaRoom& r : data.rooms) map[{r.column, r.row}] = r.kind;

  // The template must be registered by now, so BuildArenaScene registers templates before calling
  // this.
  const engine::Prefab& prefab = *engine::PrefabCatalogue::Find("MazeRoom");
  std::vector<const Tile*> rooms;
  for (const ArenaRoom& r : data.rooms) {
    // A kind without an entry in parents makes at() throw.
    engine::GameObject& room = scene.Instantiate(prefab, &parents.at(r.kind)->transform());
    room.transform().SetLocalPosition(Grid::RoomPosition(r.column, r.row));
    room.SetName(std::to_string(r.column) + ";" + std::to_string(r.row));
    Tile* tile = room.GetComponent<Tile>();
    // A room without a Tile stays in the scene but gets no coordinates or doors and is left out of
    // the result.
    if (!tile) continue;
    tile->coord = engine::Vec2(float(r.column), float(r.row));
    if (std::vector<int> doors = DoorsOf(r, map); !doors.empty())
      room.AddComponent<RoomDoors>().doors = std::move(doors);
    rooms.push_back(tile);
  }
  return rooms;
}

void SetDesignerValues(Level& level, const ArenaData& arena, const LevelData& data,
                       const MazeSettings& maze) {
  level._skinPrefabs = data.playerPrefabs;
  // The first skin doubles as the default player, and an empty list leaves it null.
  level._playerPrefab = data.playerPrefabs.empty() ? nullptr : data.playerPrefabs.front();
  level._npcPrefabs = arena.npcPrefabs;
  level._enemyPrefabs = arena.enemyPrefabs;
  level._powerUpPrefabs = arena.powerUpPrefabs;
  // Turns a layer index into a bit mask: index 3 gives 1 << 3 = 8. The index must be below the bit
  // width of unsigned.
  level._tileLayer = 1u << maze.floorLayer;
  level._npcsPerLevel = arena.npcsPerLevel;
  level._enemiesPerLevel = arena.enemiesPerLevel;
  level._powerUpsPerLevel = arena.powerUpsPerLevel;
  level._chanceOfOpenDoorsOnTheMiddle = arena.chanceOfOpenDoorsOnTheMiddle;
  level._chanceOfMissingBorderTiles = arena.chanceOfMissingBorderTiles;
}

// Surrounds the arena with the sea once its Level has removed its rooms.
class ArenaBackdrop : public engine::Component {
 public:
  std::vector<const Tile*> rooms;

 protected:
  void Start() override {
    PlaceWaterAround(scene(), rooms, Grid::kRoomWidth, Grid::kRowDistance, false);
  }
};

}  // namespace

void BuildArenaScene(engine::Scene& scene) {
  RegisterGameTemplates();
  scene.GetSystem<engine::RenderWorld>().environment = Art::Get().environment;
  const MazeContent& content = DefaultMazeContent();
  RegisterMazePrefabs(content);
  const ArenaData& arena = DefaultArenaData();
  // Lives until the function returns, so everything created and wired below belongs to one batch.
  engine::Scene::Batch batch(scene);
  AddColorRandomizer(scene, content);

  auto* ui = PlaceController<SessionUi>(scene, "UiManager");
  auto* store = PlaceController<SessionStore>(scene, "Store");
  auto* ads = PlaceController<SessionAds>(scene, "AdsManager");
  Place(scene, "SocialAnalytics", engine::Vec3(0));
  // Before the Level: its start-up tells the Level the worn costume first.
  GameManager* session = PlaceController<GameManager>(scene, "GameManager");

  Level& level = scene.CreateObject("Level").AddComponent<Level>();
  SetDesignerValues(level, arena, DefaultLevelData(), content.settings);
  std::vector<const Tile*> rooms = LayRooms(level, arena);
  CameraRig* camera = PlaceCameraAndFeedback(scene, &level.transform());
  // Comes after LayRooms, so the rooms already hang under the level's transform.
  AddNavigationSurface(level.transform(), DefaultLevelData(), content.settings);
  // Without a GameManager the arena is still built, only unwired.
  if (session) {
    session->_level = engine::Ref<LevelRules>(&level, &level);
    session->_uiManager = ui;
    session->_cameraController = camera;
    session->_adsManager = ads;
    session->_store = store;
  }
  scene.CreateObject("Backdrop").AddComponent<ArenaBackdrop>().rooms = std::move(rooms);
}

}  // namespace game
