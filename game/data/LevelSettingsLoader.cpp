/*
 * Turns level JSON files into LevelSettings, with template names resolved to prefabs from the
 * catalogue. LoadLevelFolder calls LoadLevelSettings for each asset, which reads names through
 * ReadTemplates and Presets, both built on ReadTemplate, and amounts through Count. Once the
 * fields are in, GuardCount and PowerUpCount give the totals that are weighed against the board's
 * size.
 */
#include "game/data/LevelSettingsLoader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "engine/core/DataReader.hpp"
#include "engine/core/Prefab.hpp"
#include "game/data/AssetFolder.hpp"

namespace game {

namespace {

using engine::DataFile;
using engine::DataReader;

}  // namespace

const engine::Prefab* ReadTemplate(const DataReader& r, TemplateRole role) {
  // The order matters: the JSON value is looked at only when the field is present, and its text is
  // used only when it is a string. An absent field or a number therefore fails with the role's own
  // message.
  const bool text = !r.missing() && r.json().is_string();
  r.Check(text && HasRole(r.Text("", true), role), RoleExpectation(role));
  // The role is judged from the name alone, before the lookup. A name that fits the role but was
  // never registered gets the second message, and callers never receive a null pointer.
  const engine::Prefab* prefab = engine::PrefabCatalogue::Find(r.Text("", true));
  if (!prefab) r.Fail("the name of a registered template");
  return prefab;
}

std::vector<const engine::Prefab*> ReadTemplates(const DataReader& r, std::size_t minCount,
                                                 TemplateRole role) {
  std::vector<const engine::Prefab*> pool;
  for (const DataReader& item : r.Items(minCount, minCount ? "a non-empty array of template names"
                                                           : "an array of template names"))
    pool.push_back(ReadTemplate(item, role));
  return pool;
}

namespace {

std::vector<EntityPreset> Presets(const DataReader& r, TemplateRole role) {
  // An empty array is a valid way to say there are no presets, but the field itself must be there.
  if (r.missing()) r.Fail("an array of presets");
  std::vector<EntityPreset> presets;
  for (const DataReader& item :
       r.Items(0, "an array of {\"entityPrefab\": name, \"entityAmount\": count} objects")) {
    item.Object("an object {\"entityPrefab\": name, \"entityAmount\": count}");
    item.OnlyFields({"entityPrefab", "entityAmount"});
    EntityPreset p;
    p.entityPrefab = ReadTemplate(item["entityPrefab"], role);
    // Negative amounts are let through on purpose of the format: Placed counts 0 or less as none.
    p.entityAmount =
        item["entityAmount"].Int(std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max(), "a whole number");
    presets.push_back(p);
  }
  return presets;
}

long long Placed(bool randomize, std::int32_t rndAmount, const std::vector<EntityPreset>& presets) {
  // Only one source counts: the random amount when randomize is set, else the presets. Presets of
  // 3, -2 and 4 give 3 + 0 + 4 = 7. The sum is a long long because several 32-bit amounts can add
  // up past 32 bits.
  if (randomize) return rndAmount;
  long long n = 0;
  for (const EntityPreset& p : presets) n += std::max(0, p.entityAmount);
  return n;
}

std::int32_t Count(const DataReader& r) {
  return r.Int(0, std::numeric_limits<std::int32_t>::max(), "a whole number, 0 or more");
}

}  // namespace

long long GuardCount(const LevelSettings& s) {
  return Placed(s.randomizeEnemies, s.rndEnemyAmount, s.enemyPreset);
}

long long PowerUpCount(const LevelSettings& s) {
  return Placed(s.randomizePowerUps, s.rndPowerUpAmount, s.powerUpPreset);
}

std::string LevelFolder() {
  return DataPath("levels");
}

LevelSettings LoadLevelSettings(const std::string& path) {
  const DataFile file = DataFile::Open(path);
  const DataReader j = file.Root("a JSON object of level settings");
  j.OnlyFields({"gridSize", "npcAmount", "randomizeEnemies", "rndEnemyAmount", "rndEnemyPool",
                "enemyPreset", "randomizePowerUps", "rndPowerUpAmount", "rndPowerUpPool",
                "powerUpPreset", "bossLevel"});

  LevelSettings s;
  // Only the last extension is removed, so "cave.2.json" is named "cave.2". LoadLevelFolder
  // derives its map key the same way, which keeps key and name equal.
  s.name = std::filesystem::path(path).stem().string();
  const DataReader grid = j["gridSize"].Object("an object {\"x\": rows, \"y\": columns}");
  grid.OnlyFields({"x", "y"});
  s.gridSize.x = float(grid["x"].Int(kMinGridSide, kMaxGridSide));
  s.gridSize.y = float(grid["y"].Int(kMinGridSide, kMaxGridSide));
  s.npcAmount = Count(j["npcAmount"]);
  s.randomizeEnemies = j["randomizeEnemies"].Bool();
  s.rndEnemyAmount = Count(j["rndEnemyAmount"]);
  // The pool and the presets are both read whatever randomizeEnemies says, so a bad name in the
  // one not used still stops the load. The power-ups below work alike.
  s.rndEnemyPool = ReadTemplates(j["rndEnemyPool"], 0, TemplateRole::Guard);
  s.enemyPreset = Presets(j["enemyPreset"], TemplateRole::Guard);
  s.randomizePowerUps = j["randomizePowerUps"].Bool();
  s.rndPowerUpAmount = Count(j["rndPowerUpAmount"]);
  s.rndPowerUpPool = ReadTemplates(j["rndPowerUpPool"], 0, TemplateRole::PowerUp);
  s.powerUpPreset = Presets(j["powerUpPreset"], TemplateRole::PowerUp);
  s.bossLevel = j["bossLevel"].Bool();
  // The entrance and the exit hold no entity, and no two share a room.
  const long long entities = GuardCount(s) + s.npcAmount + PowerUpCount(s);
  // A 2 by 2 board has 4 - 2 = 2 rooms, so one guard and one hostage fit and a further power-up is
  // refused. The largest board, 200 by 200, gives 40000, which a float holds exactly.
  const long long rooms = (long long)(s.gridSize.x * s.gridSize.y) - 2;
  grid.Check(entities <= rooms,
             fmt::format("a board of more rooms: its {} rooms besides the entrance and the exit "
                         "cannot hold the level's {} guards, hostages and power-ups",
                         rooms, entities));
  return s;
}

std::map<std::string, std::shared_ptr<const LevelSettings>> LoadLevelFolder(
    const std::string& folder) {
  std::map<std::string, std::shared_ptr<const LevelSettings>> levels;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  // The error code keeps the constructor from throwing a filesystem error, so a folder that cannot
  // be opened is reported as a DataError like other bad assets.
  if (ec)
    throw DataError::File(folder, fmt::format("cannot list the level assets ({})", ec.message()));
  for (const auto& entry : it) {
    // The match is exact, so on a name ending in ".JSON" the file is passed over. Subfolders are
    // not searched.
    if (entry.path().extension() != ".json") continue;
    // Directory order is unspecified, but the map sorts by name, so the result does not depend on
    // it. One bad asset throws out of the loop and no levels are returned.
    levels.emplace(entry.path().stem().string(),
                   std::make_shared<const LevelSettings>(LoadLevelSettings(entry.path().string())));
  }
  return levels;
}

}  // namespace game
