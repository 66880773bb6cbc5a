/*
 * Reads five camera shakes, each an amplitude and a duration, from a file or from text in memory.
 * The two entry points differ in how they obtain the DataFile and then share Read, so the same
 * checks hold for both.
 */
#include "game/data/ShakeData.hpp"

#include "engine/core/DataReader.hpp"
#include "game/data/AssetFolder.hpp"

namespace game {

namespace {

CameraShakeSettings ReadShake(const engine::DataReader& r) {
  // Comes before the field lookups, so a shake written as a bare number, say, fails with this
  // text.
  r.Object("an object with the shake's amplitude and duration");
  r.OnlyFields({"amplitude", "duration"});
  return CameraShakeSettings(r["amplitude"].Number(0, 20, "a noise gain from 0 to 20"),
                             r["duration"].Number(0, 10, "seconds from 0 to 10"));
}

ShakeData Read(const engine::DataFile& file) {
  const engine::DataReader j = file.Root("a JSON object of camera shakes");
  j.OnlyFields({"playerDeath", "enemyAttack", "enemyDeath", "wallBreak", "bossAttack"});
  ShakeData d;
  d.playerDeath = ReadShake(j["playerDeath"]);
  d.enemyAttack = ReadShake(j["enemyAttack"]);
  d.enemyDeath = ReadShake(j["enemyDeath"]);
  d.wallBreak = ReadShake(j["wallBreak"]);
  d.bossAttack = ReadShake(j["bossAttack"]);
  return d;
}

}  // namespace

std::string ShakeDataPath() {
  return DataPath("camera/shake.json");
}

ShakeData LoadShakeData(const std::string& path) {
  return Read(engine::DataFile::Open(path));
}

ShakeData ParseShakeData(std::string_view json, const std::string& source) {
  return Read(engine::DataFile::Parse(json, source));
}

}  // namespace game
