/*
 * Reads the maze's measurements and its colour schemes from two JSON files. Reader owns the parsed
 * document, and its getters check presence, type and range before they return a value; the first
 * bad field throws a DataError that names the file and the field. The two load functions walk the
 * document section by section, so they either return a filled structure or throw.
 * DefaultMazeContent runs both once and shares the result.
 */
#include "game/content/MazeData.hpp"

#include <cstdlib>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game {

namespace {

using nlohmann::json;

// Reads fields of one file and reports the first bad one.
class Reader {
 public:
  // Opens and parses at once, so a Reader that exists has an object at its root. Parse errors are
  // turned into DataError, which leaves callers one exception type to catch.
  explicit Reader(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_);
    if (!in) throw DataError(fmt::format("{}: cannot open the file", path_));
    try {
      root_ = json::parse(in);
    } catch (const json::parse_error& e) {
      throw DataError(fmt::format("{}: not valid JSON ({})", path_, e.what()));
    }
    if (!root_.is_object()) Fail("", "an object at the top level");
  }
  const json& root() const { return root_; }

  // Has to throw on each path: the getters go on to use the value right after their check, without
  // an else branch.
  [[noreturn]] void Fail(const std::string& field, const char* expected) const {
    throw DataError(fmt::format("{}: field '{}' must be {}", path_, field, expected));
  }

  // Writes the dotted path to `field` before checking, so both this error and the caller's later
  // ones can name it: parent "door" and key "gap" give "door.gap", an empty parent gives "gap".
  // The returned reference points into the Reader's document and must not outlive it.
  const json& Get(const json& obj, const std::string& parent, const char* key,
                  std::string& field) const {
    field = parent.empty() ? key : parent + "." + key;
    if (!obj.is_object() || !obj.contains(key)) Fail(field, "present");
    return obj.at(key);
  }
  const json& Object(const json& obj, const std::string& parent, const char* key) const {
    std::string f;
    const json& v = Get(obj, parent, key, f);
    if (!v.is_object()) Fail(f, "an object");
    return v;
  }
  float Number(const json& obj, const std::string& parent, const char* key, float lo,
               float hi) const {
    std::string f;
    const json& v = Get(obj, parent, key, f);
    if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
      Fail(f, fmt::format("a number from {} to {}", lo, hi).c_str());
    }
    return v.get<float>();
  }
  // The range is tested on a long long, before narrowing, so that 4294967296 is refused and not
  // cut down to an int. A value written as 3.0 is refused too, as the parser stores it as a
  // floating-point number.
  int Integer(const json& obj, const std::string& parent, const char* key, int lo, int hi) const {
    std::string f;
    const json& v = Get(obj, parent, key, f);
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) {
      // The formatted text is a temporary; it lives until Fail has copied it into the exception.
      Fail(f, fmt::format("a whole number from {} to {}", lo, hi).c_str());
    }
    return v.get<int>();
  }
  // With `allowEmpty` an empty text passes, but the key must still be there.
  std::string Text(const json& obj, const std::string& parent, const char* key,
                   bool allowEmpty) const {
    std::string f;
    const json& v = Get(obj, parent, key, f);
    if (!v.is_string() || (!allowEmpty && v.get<std::string>().empty()))
      Fail(f, "a non-empty text");
    return v.get<std::string>();
  }
  // Takes the value itself with a ready path, so that Points can use it for array elements, which
  // have no key.
  engine::Vec3 Vector3(const json& v, const std::string& f) const {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number()) {
      Fail(f, "an array of three numbers");
    }
    return engine::Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  }
  engine::Vec3 Vector3(const json& obj, const std::string& parent, const char* key) const {
    std::string f;
    // `f` is passed by reference, so it holds the path that Get wrote by the time the other
    // overload reads it, whichever argument is evaluated first.
    return Vector3(Get(obj, parent, key, f), f);
  }
  // Refuses zero as well as negative sizes, on each axis.
  engine::Vec3 Size3(const json& obj, const std::string& parent, const char* key) const {
    std::string f;
    engine::Vec3 v = Vector3(Get(obj, parent, key, f), f);
    if (v.x <= 0 || v.y <= 0 || v.z <= 0) Fail(f, "an array of three positive numbers");
    return v;
  }
  // Equal ends are allowed: [2, 2] is a range with one fixed value.
  engine::Vec2 Range2(const json& obj, const std::string& parent, const char* key) const {
    std::string f;
    const json& v = Get(obj, parent, key, f);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
        v[0].get<float>() < 0 || v[1].get<float>() < v[0].get<float>()) {
      Fail(f, "an array [min, max] of two numbers with 0 <= min <= max");
    }
    return engine::Vec2(v[0].get<float>(), v[1].get<float>());
  }
  // Each point is checked under its own path, so a bad second place is reported as
  // "exit.boatPlaces[1]".
  std::vector<engine::Vec3> Points(const json& obj, const std::string& parent, const char* key,
                                   std::size_t minCount) const {
    std::string f;
    const json& v = Get(obj, parent, key, f);
    if (!v.is_array() || v.size() < minCount) {
      Fail(f, fmt::format("an array of at least {} points [x, y, z]", minCount).c_str());
    }
    std::vector<engine::Vec3> out;
    for (std::size_t i = 0; i < v.size(); ++i)
      out.push_back(Vector3(v[i], fmt::format("{}[{}]", f, i)));
    return out;
  }

  // A colour "#rrggbb", or {"color": "#rrggbb", "emission": "#rrggbb"}.
  engine::MaterialRef Material(const json& obj, const std::string& parent, const char* key) const {
    std::string f;
    const json& v = Get(obj, parent, key, f);
    // Stays zero, meaning no glow, for a plain colour text and for an object without "emission".
    engine::Vec3 emission(0);
    engine::Vec3 color;
    if (v.is_object()) {
      std::string cf;
      color = Colour(Get(v, f, "color", cf), cf);
      if (v.contains("emission")) emission = Colour(v.at("emission"), f + ".emission");
    } else {
      color = Colour(v, f);
    }
    return engine::MakeMaterial(key, engine::Vec4(color, 1.0f), emission);
  }

 private:
  // Reads two hex digits per channel: "#ff8000" gives 1, 128/255 = 0.502 and 0. Unlike the colours
  // of the art file, there is no form with alpha.
  engine::Vec3 Colour(const json& v, const std::string& f) const {
    const char* expected = "a colour \"#rrggbb\"";
    if (!v.is_string()) Fail(f, expected);
    const std::string s = v.get<std::string>();
    if (s.size() != 7 || s[0] != '#') Fail(f, expected);
    engine::Vec3 c;
    for (int i = 0; i < 3; ++i) {
      char* end = nullptr;
      const std::string part = s.substr(1 + 2 * i, 2);
      const long n = std::strtol(part.c_str(), &end, 16);
      // strtol stops at the first character it can't use. For "1g" it stops after one character,
      // short of the end, and the colour is refused.
      if (end != part.c_str() + 2) Fail(f, expected);
      c[i] = float(n) / 255.0f;
    }
    return c;
  }

  std::string path_;
  json root_;
};

// Shared by the three scheme types: checks the array, reads each entry's name and leaves the
// materials to `fill`. An empty array is an error, so a returned list holds at least one scheme.
template <class Scheme, class Fill>
std::vector<Scheme> Schemes(const Reader& r, const char* key, Fill fill) {
  // When the key is absent this is a null value, kept alive by the reference, and it fails the
  // array test with the same message as a wrong type.
  const json& arr = r.root().contains(key) ? r.root().at(key) : json();
  if (!arr.is_array() || arr.empty()) r.Fail(key, "an array of at least one colour scheme");
  std::vector<Scheme> out;
  for (std::size_t i = 0; i < arr.size(); ++i) {
    // The index goes into the path, so a bad material is reported as, for example,
    // "tileColorSchemes[0].tileBase".
    const std::string at = fmt::format("{}[{}]", key, i);
    if (!arr[i].is_object()) r.Fail(at, "an object");
    Scheme s;
    s.name = r.Text(arr[i], at, "name", false);
    fill(arr[i], at, s);
    out.push_back(std::move(s));
  }
  return out;
}

// This and the next two functions serve both the template and the scheme lists. They leave the
// scheme's name alone; Schemes sets that.
void FillTile(const Reader& r, const json& o, const std::string& at, TileColorScheme& s) {
  s.tileBase = r.Material(o, at, "tileBase");
  s.tileFloor = r.Material(o, at, "tileFloor");
}
void FillWall(const Reader& r, const json& o, const std::string& at, WallColorScheme& s) {
  s.wallBase = r.Material(o, at, "wallBase");
  s.wallMain = r.Material(o, at, "wallMain");
  s.wallTop = r.Material(o, at, "wallTop");
}
void FillDoor(const Reader& r, const json& o, const std::string& at, DoorColorScheme& s) {
  s.doorBar = r.Material(o, at, "doorBar");
  s.doorBase = r.Material(o, at, "doorBase");
}

}  // namespace

// The sections may stand in any order in the file, but the order of reading matters where one
// limit depends on an earlier value, as the door gap does on the wall length.
MazeSettings LoadMazeSettings(const std::string& path) {
  Reader r(path);
  const json& root = r.root();
  MazeSettings m;
  const json& grid = r.Object(root, "", "grid");
  m.chanceOfErasingTile = r.Number(grid, "grid", "chanceOfErasingTile", 0, 1);

  const json& floor = r.Object(root, "", "floor");
  m.floorThickness = r.Number(floor, "floor", "thickness", 0.01f, 5);
  m.floorTag = r.Text(floor, "floor", "tag", false);
  m.floorLayer = r.Integer(floor, "floor", "layer", 0, 31);

  const json& wall = r.Object(root, "", "wall");
  m.wallLength = r.Number(wall, "wall", "length", 0.1f, 10);
  m.wallHeight = r.Number(wall, "wall", "height", 0.1f, 10);
  m.wallThickness = r.Number(wall, "wall", "thickness", 0.01f, 2);
  m.wallLayer = r.Integer(wall, "wall", "layer", 0, 31);

  const json& door = r.Object(root, "", "door");
  // The upper limit comes from the wall length read above, so the door leaves some wall beside it:
  // a length of 1.2 allows gaps up to about 1.1.
  m.doorGap = r.Number(door, "door", "gap", 0.1f, m.wallLength - 0.1f);
  m.doorLeafThickness = r.Number(door, "door", "leafThickness", 0.01f, 1);
  m.doorTriggerSize = r.Size3(door, "door", "triggerSize");
  m.doorOpenAngle = r.Number(door, "door", "openAngle", 0, 180);
  m.doorAnimationTrigger = r.Text(door, "door", "animationTrigger", false);
  m.doorAnimator = r.Text(door, "door", "animator", false);

  const json& trigger = r.Object(root, "", "sideTrigger");
  m.sideTriggerCenter = r.Vector3(trigger, "sideTrigger", "center");
  m.sideTriggerSize = r.Size3(trigger, "sideTrigger", "size");
  m.sideTriggerLayer = r.Integer(trigger, "sideTrigger", "layer", 0, 31);
  m.characterTriggerLayer = r.Integer(root, "", "characterTriggerLayer", 0, 31);
  {
    // An empty list is accepted and simply adds no pairs. The tests run from shape to type to
    // range, because the numbers can be read only once they are known to be whole.
    std::string f;
    const json& pairs = r.Get(root, "", "ignoreLayerPairs", f);
    if (!pairs.is_array()) r.Fail(f, "an array of layer pairs [a, b]");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const json& p = pairs[i];
      if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() ||
          !p[1].is_number_integer() || p[0].get<int>() < 0 || p[0].get<int>() > 31 ||
          p[1].get<int>() < 0 || p[1].get<int>() > 31) {
        r.Fail(fmt::format("{}[{}]", f, i), "a pair [a, b] of layers from 0 to 31");
      }
      m.ignoreLayerPairs.emplace_back(p[0].get<int>(), p[1].get<int>());
    }
  }

  const json& points = r.Object(root, "", "points");
  m.npcSpawn = r.Vector3(points, "points", "npcSpawn");
  m.entranceAddonSpot = r.Vector3(points, "points", "entranceAddonSpot");
  m.exitAddonSpot = r.Vector3(points, "points", "exitAddonSpot");
  m.propHolder = r.Vector3(points, "points", "propHolder");
  m.exitPoint = r.Vector3(points, "points", "exit");

  const json& addons = r.Object(root, "", "addons");
  // The addon names may be empty, unlike the tag and animator texts above.
  m.entranceAddon = r.Text(addons, "addons", "entrance", true);
  m.exitAddon = r.Text(addons, "addons", "exit", true);
  m.bossAddon = r.Text(addons, "addons", "boss", true);

  const json& exit = r.Object(root, "", "exit");
  m.finishCenter = r.Vector3(exit, "exit", "finishCenter");
  m.finishSize = r.Size3(exit, "exit", "finishSize");
  m.boatPosition = r.Vector3(exit, "exit", "boatPosition");
  // At least one place is required; the count has no upper limit here.
  m.boatPlaces = r.Points(exit, "exit", "boatPlaces", 1);

  const json& debris = r.Object(root, "", "wallBreak");
  // These three are [min, max] pairs, checked to be in order and not negative.
  m.debrisLifetime = r.Range2(debris, "wallBreak", "lifetime");
  m.debrisSpeed = r.Range2(debris, "wallBreak", "speed");
  m.debrisSize = r.Range2(debris, "wallBreak", "size");
  m.debrisBurst = r.Integer(debris, "wallBreak", "burstCount", 1, 256);
  m.debrisGravity = r.Number(debris, "wallBreak", "gravity", 0, 100);
  return m;
}

// Reads one template scheme for each part, then the lists of alternatives, then the materials that
// don't vary by scheme.
MazeColors LoadMazeColors(const std::string& path) {
  Reader r(path);
  const json& root = r.root();
  MazeColors c;
  const json& t = r.Object(root, "", "template");
  // The template's entries are filled without reading a name, so the file needs none there.
  FillTile(r, r.Object(t, "template", "tile"), "template.tile", c.templateTile);
  FillWall(r, r.Object(t, "template", "wall"), "template.wall", c.templateWall);
  FillDoor(r, r.Object(t, "template", "door"), "template.door", c.templateDoor);
  // The lambdas carry the Reader to the fill functions, since Schemes hands on just the entry, its
  // path and the scheme.
  c.tileSchemes = Schemes<TileColorScheme>(
      r, "tileColorSchemes",
      [&](const json& o, const std::string& at, TileColorScheme& s) { FillTile(r, o, at, s); });
  c.wallSchemes = Schemes<WallColorScheme>(
      r, "wallColorSchemes",
      [&](const json& o, const std::string& at, WallColorScheme& s) { FillWall(r, o, at, s); });
  c.doorSchemes = Schemes<DoorColorScheme>(
      r, "doorColorSchemes",
      [&](const json& o, const std::string& at, DoorColorScheme& s) { FillDoor(r, o, at, s); });
  const json& lamp = r.Object(root, "", "lamp");
  c.lampOff = r.Material(lamp, "lamp", "off");
  c.lampLit = r.Material(lamp, "lamp", "lit");
  c.lampGlow = r.Material(lamp, "lamp", "glow");
  const json& addons = r.Object(root, "", "addons");
  c.entranceMat = r.Material(addons, "addons", "entranceMat");
  c.exitMat = r.Material(addons, "addons", "exitMat");
  c.water = r.Material(addons, "addons", "water");
  c.boatHull = r.Material(addons, "addons", "boatHull");
  c.boatTrim = r.Material(addons, "addons", "boatTrim");
  return c;
}

// The data folder is a macro fixed when the program is built, so the result doesn't depend on the
// working directory as long as that macro holds an absolute path.
std::string DataPath(const std::string& relative) {
  return std::string(HEXCAPE_DATA_SOURCE_DIR) + "/" + relative;
}

const MazeContent& DefaultMazeContent() {
  // Loaded on the first call. If a load throws, the static stays uninitialised and the next call
  // tries again.
  static const MazeContent content{LoadMazeSettings(DataPath("maze/maze.json")),
                                   LoadMazeColors(DataPath("colors/maze.json"))};
  return content;
}

}  // namespace game
