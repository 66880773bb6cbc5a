/*
 * Turns JSON level files into LevelSettings values, refusing a file at the first fault found.
 * LoadLevelFolder lists a folder and calls LoadLevelSettings for each .json file, which parses the
 * text and fetches the fields one by one through a Reader bound to that path. A failed check
 * throws DataError naming the file, so the caller gets complete settings or an exception.
 * Templates must be registered before loading, because their names are resolved on the way.
 */
#include "game/session/LevelSettingsLoader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Prefab.hpp"
#include "engine/platform/AtomicFile.hpp"

namespace game {

namespace {

using Json = nlohmann::json;

// Keeps only the file name, for messages, so the checks are given the field's full path along with
// the value, such as enemyPreset[2].entityAmount.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // A null `got` means the field is absent; otherwise the message quotes the value found. It never
  // returns, so callers use the value right after their check.
  [[noreturn]] void Fail(const std::string& field, const std::string& expected,
                         const Json* got) const {
    throw DataError(
        fmt::format("{}: field {}: expected {}{}", file_, field, expected,
                    got ? ", got " + Shorten(got->dump()) : std::string(", but it is missing")));
  }
  [[noreturn]] void FailFile(const std::string& what) const {
    throw DataError(fmt::format("{}: {}", file_, what));
  }

  // The object `j` holds exactly the fields `names`.
  void Fields(const Json& j, const std::string& where,
              std::initializer_list<const char*> names) const {
    // Only unknown keys are refused here; absent ones surface in Get. A new field must therefore
    // be added to the name list as well as fetched, or files that set it are rejected.
    for (const auto& [key, value] : j.items()) {
      if (std::none_of(names.begin(), names.end(), [&](const char* n) { return key == n; })) {
        throw DataError(fmt::format("{}: field {}: unknown (expected one of {})", file_,
                                    Join(where, key), fmt::join(names, ", ")));
      }
    }
  }

  const Json& Get(const Json& j, const std::string& where, const char* name,
                  const char* expected) const {
    const auto it = j.find(name);
    if (it == j.end()) Fail(Join(where, name), expected, nullptr);
    return *it;
  }

  std::int32_t Int(const Json& j, const std::string& field,
                   std::int64_t min = std::numeric_limits<std::int32_t>::min()) const {
    const char* expected = min == 0 ? "a whole number, 0 or more" : "a whole number";
    // A number written 3.0 is a float to the parser and is refused, although its value is whole.
    if (!j.is_number_integer()) Fail(field, expected, &j);
    // Tested before the signed read below, where 18446744073709551615 would turn into -1 and pass
    // if negatives are allowed.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max())
      Fail(field, expected, &j);
    const auto v = j.get<std::int64_t>();
    if (v < min || v > std::numeric_limits<std::int32_t>::max()) Fail(field, expected, &j);
    return static_cast<std::int32_t>(v);
  }

  bool Bool(const Json& j, const std::string& field) const {
    if (!j.is_boolean()) Fail(field, "true or false", &j);
    return j.get<bool>();
  }

  float Positive(const Json& j, const std::string& field) const {
    const char* expected = "a number greater than 0";
    if (!j.is_number()) Fail(field, expected, &j);
    const double v = j.get<double>();
    // The negated test makes NaN fail too. The upper bound stops a value like 1e39, which a float
    // cannot hold.
    if (!(v > 0) || v > std::numeric_limits<float>::max()) Fail(field, expected, &j);
    return static_cast<float>(v);
  }

  const engine::Prefab* Template(const Json& j, const std::string& field) const {
    const char* expected = "the name of a registered template";
    if (!j.is_string()) Fail(field, expected, &j);
    const engine::Prefab* prefab = engine::PrefabCatalogue::Find(j.get<std::string>());
    // An unknown name ends the load, so the pools and presets hold no null pointer.
    if (!prefab) Fail(field, expected, &j);
    return prefab;
  }

  const Json& Array(const Json& j, const std::string& field, const char* expected) const {
    if (!j.is_array()) Fail(field, expected, &j);
    return j;
  }

  std::vector<const engine::Prefab*> Pool(const Json& j, const std::string& field) const {
    std::vector<const engine::Prefab*> pool;
    const Json& a = Array(j, field, "an array of template names");
    for (std::size_t i = 0; i < a.size(); ++i)
      pool.push_back(Template(a[i], fmt::format("{}[{}]", field, i)));
    return pool;
  }

  std::vector<EntityPreset> Presets(const Json& j, const std::string& field) const {
    std::vector<EntityPreset> presets;
    const Json& a =
        Array(j, field, "an array of {\"entityPrefab\": name, \"entityAmount\": count} objects");
    for (std::size_t i = 0; i < a.size(); ++i) {
      const std::string where = fmt::format("{}[{}]", field, i);
      if (!a[i].is_object())
        Fail(where, "an object {\"entityPrefab\": name, \"entityAmount\": count}", &a[i]);
      Fields(a[i], where, {"entityPrefab", "entityAmount"});
      EntityPreset p;
      p.entityPrefab =
          Template(Get(a[i], where, "entityPrefab", "the name of a registered template"),
                   where + ".entityPrefab");
      // No minimum is passed, so unlike npcAmount a negative count is accepted here.
      p.entityAmount =
          Int(Get(a[i], where, "entityAmount", "a whole number"), where + ".entityAmount");
      presets.push_back(p);
    }
    return presets;
  }

 private:
  static std::string Join(const std::string& where, const std::string& name) {
    return where.empty() ? name : where + "." + name;
  }
  static std::string Shorten(std::string s) {
    // A text of 61 characters becomes 57 plus three dots, so the result is at most 60 long.
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
  }

  std::string file_;
};

}  // namespace

std::string LevelFolder() {
  return std::string(HEXCAPE_DATA_SOURCE_DIR) + "/levels";
}

LevelSettings LoadLevelSettings(const std::string& path) {
  const Reader r(path);
  const auto text = engine::ReadFileText(path);
  if (!text) r.FailFile("cannot be read");
  Json j;
  try {
    j = Json::parse(*text);
  } catch (const Json::parse_error& e) {
    r.FailFile(fmt::format("not valid JSON: {}", e.what()));
  }
  if (!j.is_object()) r.FailFile("expected a JSON object of level settings");
  // Runs before any field is fetched, so a misspelt key is reported by its own name and not as the
  // missing field it was meant to be.
  r.Fields(
      j, "",
      {"gridSize", "npcAmount", "randomizeEnemies", "rndEnemyAmount", "rndEnemyPool", "enemyPreset",
       "randomizePowerUps", "rndPowerUpAmount", "rndPowerUpPool", "powerUpPreset", "bossLevel"});

  LevelSettings s;
  const Json& grid = r.Get(j, "", "gridSize", "an object {\"x\": columns, \"y\": rows}");
  if (!grid.is_object()) r.Fail("gridSize", "an object {\"x\": columns, \"y\": rows}", &grid);
  r.Fields(grid, "gridSize", {"x", "y"});
  s.gridSize.x = r.Positive(r.Get(grid, "gridSize", "x", "a number greater than 0"), "gridSize.x");
  s.gridSize.y = r.Positive(r.Get(grid, "gridSize", "y", "a number greater than 0"), "gridSize.y");
  s.npcAmount = r.Int(r.Get(j, "", "npcAmount", "a whole number, 0 or more"), "npcAmount", 0);
  s.randomizeEnemies =
      r.Bool(r.Get(j, "", "randomizeEnemies", "true or false"), "randomizeEnemies");
  // The random and the preset fields are required whichever way their flag is set; an empty array
  // passes for a pool or preset list.
  s.rndEnemyAmount =
      r.Int(r.Get(j, "", "rndEnemyAmount", "a whole number, 0 or more"), "rndEnemyAmount", 0);
  s.rndEnemyPool =
      r.Pool(r.Get(j, "", "rndEnemyPool", "an array of template names"), "rndEnemyPool");
  s.enemyPreset = r.Presets(r.Get(j, "", "enemyPreset", "an array of presets"), "enemyPreset");
  s.randomizePowerUps =
      r.Bool(r.Get(j, "", "randomizePowerUps", "true or false"), "randomizePowerUps");
  s.rndPowerUpAmount =
      r.Int(r.Get(j, "", "rndPowerUpAmount", "a whole number, 0 or more"), "rndPowerUpAmount", 0);
  s.rndPowerUpPool =
      r.Pool(r.Get(j, "", "rndPowerUpPool", "an array of template names"), "rndPowerUpPool");
  s.powerUpPreset =
      r.Presets(r.Get(j, "", "powerUpPreset", "an array of presets"), "powerUpPreset");
  s.bossLevel = r.Bool(r.Get(j, "", "bossLevel", "true or false"), "bossLevel");
  return s;
}

std::map<std::string, std::shared_ptr<const LevelSettings>> LoadLevelFolder(
    const std::string& folder) {
  std::map<std::string, std::shared_ptr<const LevelSettings>> levels;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  // A folder that cannot be opened is an error, while one without .json files gives an empty map.
  if (ec)
    throw DataError(fmt::format("{}: cannot list the level assets ({})", folder, ec.message()));
  for (const auto& entry : it) {
    if (entry.path().extension() != ".json") continue;
    // The key is the file name without its extension: intro.json is stored under intro. One bad
    // file throws out of the loop, and the whole map is lost with it.
    levels.emplace(entry.path().stem().string(),
                   std::make_shared<const LevelSettings>(LoadLevelSettings(entry.path().string())));
  }
  return levels;
}

}  // namespace game
