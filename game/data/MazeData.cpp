/*
 * Turns the maze's two JSON files, one of settings and one of colours, into plain structs,
 * checking each value's shape or range as it is copied. Both loaders open a file, take a reader on
 * its root and walk down section by section, handing repeated shapes to the small helpers at the
 * top. The colour loader builds materials as it goes, so its result holds materials and not colour
 * text. The first call of DefaultMazeContent runs both loaders, and later calls share that one
 * object.
 */
#include "game/data/MazeData.hpp"

#include <fmt/format.h>

#include "engine/core/DataReader.hpp"

namespace game {

namespace {

using engine::DataFile;
using engine::DataReader;

// Both the shape and the order are checked under the same message. [0.5, 2] passes and so does [1,
// 1], a fixed value, while [2, 0.5] is refused because its max lies below its min.
engine::Vec2 Range2(const DataReader& r) {
  const char* expected = "an array [min, max] of two numbers with 0 <= min <= max";
  const engine::Vec2 v = r.Vector2(expected);
  r.Check(v.x >= 0 && v.y >= v.x, expected);
  return v;
}

std::vector<engine::Vec3> Points(const DataReader& r, std::size_t minCount) {
  std::vector<engine::Vec3> out;
  for (const DataReader& p :
       r.Items(minCount, fmt::format("an array of at least {} points [x, y, z]", minCount)))
    out.push_back(p.Vector3("an array of three numbers"));
  return out;
}

// A colour "#rrggbb", or {"color": "#rrggbb", "emission": "#rrggbb"}.
engine::MaterialRef Material(const DataReader& r, const char* key) {
  // The key serves twice, as the field to read and as the name of the material made from it.
  // Testing missing() before json() sends an absent field to the plain-colour branch, where
  // reading it reports the error.
  const DataReader v = r[key];
  engine::Vec3 emission(0);
  engine::Vec3 color;
  if (!v.missing() && v.json().is_object()) {
    color = engine::Vec3(v["color"].Colour());
    if (v.Has("emission")) emission = engine::Vec3(v["emission"].Colour());
  } else {
    color = engine::Vec3(v.Colour());
  }
  // Alpha is fixed at 1, since the colours accepted here carry no alpha of their own. Without an
  // "emission" field the material gets zero emission.
  return engine::MakeMaterial(key, engine::Vec4(color, 1.0f), emission);
}

// Reads a list of named schemes in file order. The caller passes the Fill function that matches
// Scheme, which sets the materials, while the name is read here. An empty list is refused, so a
// loaded scheme list has at least one entry.
template <class Scheme, class Fill>
std::vector<Scheme> Schemes(const DataReader& root, const char* key, Fill fill) {
  std::vector<Scheme> out;
  for (const DataReader& item : root[key].Items(1, "an array of at least one colour scheme")) {
    item.Object();
    Scheme s;
    s.name = item["name"].Text();
    fill(item, s);
    out.push_back(std::move(s));
  }
  return out;
}

// This and the two functions below serve both the room template and the scheme lists. They leave
// the name alone, because the template's sections are not asked for one.
void FillTile(const DataReader& o, TileColorScheme& s) {
  s.tileBase = Material(o, "tileBase");
  s.tileFloor = Material(o, "tileFloor");
}
void FillWall(const DataReader& o, WallColorScheme& s) {
  s.wallBase = Material(o, "wallBase");
  s.wallMain = Material(o, "wallMain");
  s.wallTop = Material(o, "wallTop");
}
void FillDoor(const DataReader& o, DoorColorScheme& s) {
  s.doorBar = Material(o, "doorBar");
  s.doorBase = Material(o, "doorBase");
}

}  // namespace

MazeSettings LoadMazeSettings(const std::string& path) {
  const DataFile file = DataFile::Open(path);
  const DataReader root = file.Root();
  MazeSettings m;
  const DataReader grid = root["grid"].Object();
  m.chanceOfErasingTile = grid["chanceOfErasingTile"].Number(0, 1);

  const DataReader floor = root["floor"].Object();
  m.floorThickness = floor["thickness"].Number(0.01f, 5);
  m.floorTag = floor["tag"].Text();
  m.floorLayer = floor["layer"].Int(0, 31);

  const DataReader wall = root["wall"].Object();
  m.wallLength = wall["length"].Number(0.1f, 10);
  m.wallHeight = wall["height"].Number(0.1f, 10);
  m.wallThickness = wall["thickness"].Number(0.01f, 2);
  m.wallLayer = wall["layer"].Int(0, 31);

  const DataReader door = root["door"].Object();
  // The limit comes from wallLength, so the wall section has to be read before the door. A wall of
  // 4 units allows a gap up to 3.9, which keeps 0.1 for the frame's posts.
  m.doorGap = door["gap"].Number(0.1f, m.wallLength - 0.1f);
  m.doorLeafThickness = door["leafThickness"].Number(0.01f, 1);
  m.doorTriggerSize = door["triggerSize"].BoxSize();
  m.doorOpenAngle = door["openAngle"].Number(0, 180);
  m.doorAnimationTrigger = door["animationTrigger"].Text();
  m.doorAnimator = door["animator"].Text();

  const DataReader trigger = root["sideTrigger"].Object();
  m.sideTriggerCenter = trigger["center"].Vector3("an array of three numbers");
  m.sideTriggerSize = trigger["size"].BoxSize();
  m.sideTriggerLayer = trigger["layer"].Int(0, 31);
  m.characterTriggerLayer = root["characterTriggerLayer"].Int(0, 31);
  for (const DataReader& p : root["ignoreLayerPairs"].Items(0, "an array of layer pairs [a, b]")) {
    const char* expected = "a pair [a, b] of layers from 0 to 31";
    // The size is checked before p[0] and p[1] are read, so [3] and [3, 4, 5] are refused as a
    // whole. The list itself may be empty.
    p.Check(p.json().is_array() && p.json().size() == 2, expected);
    m.ignoreLayerPairs.emplace_back(p[0].Int(0, 31, expected), p[1].Int(0, 31, expected));
  }

  const DataReader points = root["points"].Object();
  const char* point = "an array of three numbers";
  m.npcSpawn = points["npcSpawn"].Vector3(point);
  m.entranceAddonSpot = points["entranceAddonSpot"].Vector3(point);
  m.exitAddonSpot = points["exitAddonSpot"].Vector3(point);
  m.propHolder = points["propHolder"].Vector3(point);
  m.exitPoint = points["exit"].Vector3(point);

  const DataReader addons = root["addons"].Object();
  // Each entry ties a field name to the member it fills, so the three add-ons share one lookup.
  for (auto [key, out] : {std::pair{"entrance", &m.entranceAddon}, std::pair{"exit", &m.exitAddon},
                          std::pair{"boss", &m.bossAddon}}) {
    // Choice gives the position in this list, where 0 is the empty name and the others sit one
    // place after their kRoomAddons index. "BossArena" gives 3 and so kRoomAddons[2]. A name added
    // to kRoomAddons must be added here too, in the same order.
    const std::size_t i = addons[key].Choice({"", kRoomAddons[0], kRoomAddons[1], kRoomAddons[2]});
    *out = i == 0 ? "" : kRoomAddons[i - 1];
  }

  const DataReader exit = root["exit"].Object();
  m.finishCenter = exit["finishCenter"].Vector3(point);
  m.finishSize = exit["finishSize"].BoxSize();
  m.boatPosition = exit["boatPosition"].Vector3(point);
  m.boatPlaces = Points(exit["boatPlaces"], 1);

  const DataReader debris = root["wallBreak"].Object();
  m.debrisLifetime = Range2(debris["lifetime"]);
  m.debrisSpeed = Range2(debris["speed"]);
  m.debrisSize = Range2(debris["size"]);
  m.debrisBurst = debris["burstCount"].Int(1, 256);
  m.debrisGravity = debris["gravity"].Number(0, 100);
  return m;
}

MazeColors LoadMazeColors(const std::string& path) {
  const DataFile file = DataFile::Open(path);
  const DataReader root = file.Root();
  MazeColors c;
  const DataReader t = root["template"].Object();
  // The template's colours are single objects without a name, unlike the lists read next.
  FillTile(t["tile"].Object(), c.templateTile);
  FillWall(t["wall"].Object(), c.templateWall);
  FillDoor(t["door"].Object(), c.templateDoor);
  c.tileSchemes = Schemes<TileColorScheme>(root, "tileColorSchemes", FillTile);
  c.wallSchemes = Schemes<WallColorScheme>(root, "wallColorSchemes", FillWall);
  c.doorSchemes = Schemes<DoorColorScheme>(root, "doorColorSchemes", FillDoor);
  const DataReader lamp = root["lamp"].Object();
  c.lampOff = Material(lamp, "off");
  c.lampLit = Material(lamp, "lit");
  c.lampGlow = Material(lamp, "glow");
  const DataReader addons = root["addons"].Object();
  c.entranceMat = Material(addons, "entranceMat");
  c.exitMat = Material(addons, "exitMat");
  c.water = Material(addons, "water");
  c.boatHull = Material(addons, "boatHull");
  c.boatTrim = Material(addons, "boatTrim");
  return c;
}

const MazeContent& DefaultMazeContent() {
  // A function-local static is built on the first call, even when threads race for it. The
  // settings load before the colours, and if either throws, nothing is kept and the next call
  // tries again.
  static const MazeContent content{LoadMazeSettings(DataPath("maze/maze.json")),
                                   LoadMazeColors(DataPath("colors/maze.json"))};
  return content;
}

}  // namespace game
