/*
 * Builds the player's data from two JSON files, one with the tuning and one with the power-ups.
 * LoadPlayerData fills a local struct from the first file, then passes it to ReadPowerUps, which
 * appends the records of the second. Power-ups are matched against PowerUpNames by position, so an
 * index into that list also finds the record. Small readers handle the nested parts of a record,
 * its materials and its add-ons with their volumes.
 */
#include "game/data/PlayerData.hpp"

#include "engine/core/DataReader.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/LayerReaders.hpp"
#include "game/data/TemplateRoles.hpp"

namespace game {

namespace {

using engine::DataReader;

// Each material in the list gets the name `owner`, here the power-up's. The list may be empty.
engine::MaterialList Materials(const DataReader& r, const std::string& owner) {
  engine::MaterialList list;
  for (const DataReader& m : r.Items(0, "a list of materials")) {
    m.Object("a material {\"color\", \"emission\", \"transparent\"}");
    m.OnlyFields({"color", "emission", "transparent"});
    const engine::Vec4 color = m["color"].Colour(engine::kColourHex | engine::kColourHexAlpha,
                                                 "a colour \"#rrggbb\" or \"#rrggbbaa\"");
    // Emission is a list of three numbers here, unlike "color", which is hex text. Without the
    // field it is zero.
    const engine::Vec3 emission =
        m.Has("emission") ? m["emission"].Vector3("a list of three numbers 0..1") : engine::Vec3(0);
    // An absent field means false, and the && keeps Bool() from being asked of it.
    const bool transparent = m.Has("transparent") && m["transparent"].Bool();
    list.push_back(engine::MakeMaterial(owner, color, emission, transparent));
  }
  return list;
}

AddonData Addon(const DataReader& r) {
  r.Object("an add-on {\"name\", \"template\", \"volumes\"}");
  r.OnlyFields({"name", "template", "volumes"});
  AddonData a;
  a.name = r["name"].Text("the add-on's name");
  // Without a template the name stays empty, which leaves an add-on made of volumes alone. Volumes
  // are optional in the same way.
  if (r.Has("template")) a.templateName = r["template"].Text("a template name");
  if (r.Has("volumes")) {
    for (const DataReader& v : r["volumes"].Items(0, "a list of volumes")) {
      v.Object("a volume {\"tag\", \"center\", \"size\"}");
      v.OnlyFields({"tag", "center", "size"});
      // Choice returns a position, and the line that sets volume.tag turns it back into text. A
      // third tag would need a change in both places, since that test treats each position other
      // than 0 as "PlayerDamage".
      const std::size_t tag = v["tag"].Choice({"WallBreaker", "PlayerDamage"});
      AddonVolume volume;
      volume.tag = tag == 0 ? "WallBreaker" : "PlayerDamage";
      volume.center = v["center"].Vector3();
      volume.size = v["size"].BoxSize();
      a.volumes.push_back(volume);
    }
  }
  return a;
}

PowerUpData PowerUpRecord(const DataReader& r) {
  r.Object("a power-up record");
  r.OnlyFields({"powerUpName", "duration", "animationType", "movementSpeedChange",
                "cameraFOVChange", "specialMaterials", "characterAddons", "powerUpFX", "fxColor",
                "temporaryLayer"});
  PowerUpData p;
  p.powerUpName = r["powerUpName"].Text("the power-up's name");
  p.duration = r["duration"].Number(0, 3600, "seconds from 0 to 3600");
  p.animationType = r["animationType"].Number(0, 100, "a number from 0 to 100");
  // The factor 1 leaves the speed as it is and 2 doubles it. The lower limit is above zero, so a
  // power-up can slow the player but not stop or reverse them.
  p.movementSpeedChange = r["movementSpeedChange"].Number(0.05f, 20, "a factor from 0.05 to 20");
  p.cameraFOVChange = r["cameraFOVChange"].Int(0, 170, "degrees from 0 (the base view) to 170");
  // Has to come after powerUpName, which is used as the name of the materials.
  p.specialMaterials = Materials(r["specialMaterials"], p.powerUpName);
  for (const DataReader& a : r["characterAddons"].Items(0, "a list of add-ons"))
    p.characterAddons.push_back(Addon(a));
  if (r.Has("powerUpFX")) p.powerUpFX = r["powerUpFX"].Text("an effect template's name");
  if (r.Has("fxColor"))
    p.fxColor = r["fxColor"].Colour(engine::kColourHex | engine::kColourHexAlpha);
  p.temporaryLayer = r["temporaryLayer"].Int(0, kMaxLayer);
  return p;
}

void ReadPowerUps(const std::string& path, PlayerData& d) {
  const engine::DataFile file = engine::DataFile::Open(path);
  const DataReader j = file.Root("a JSON object with the power-ups");
  j.OnlyFields({"powerUps"});
  const auto& names = PowerUpNames();
  // Items enforces a minimum, so a shorter list fails here and a longer one at the check that
  // follows. The count comes from PowerUpNames, but the word "seven" in the messages is fixed text
  // and must be changed along with it.
  const std::vector<DataReader> items = j["powerUps"].Items(names.size(), "seven power-up records");
  j["powerUps"].Check(items.size() == names.size(), "exactly seven power-up records");
  for (std::size_t i = 0; i < items.size(); ++i) {
    PowerUpData p = PowerUpRecord(items[i]);
    // Holds each record to its place, so swapping two records fails at the first of them. The
    // check has to come before the move below, which empties `p`.
    items[i]["powerUpName"].Check(p.powerUpName == names[i],
                                  "\"" + names[i] + "\" (the records' fixed order)");
    d.powerUps.push_back(std::move(p));
  }
}

}  // namespace

std::string PlayerDataPath() {
  return DataPath("player/player.json");
}

std::string PowerUpDataPath() {
  return DataPath("player/powerups.json");
}

// Either file can make this throw, and since the result is a local, the caller then gets no
// half-filled data.
PlayerData LoadPlayerData(const std::string& playerPath, const std::string& powerUpPath) {
  const engine::DataFile file = engine::DataFile::Open(playerPath);
  const DataReader j = file.Root("a JSON object of the player's tuning");
  j.OnlyFields({"turnSpeed", "jumpForce", "baseSpeed", "alertSpeedMultiplier", "groundLevel",
                "groundLayers", "maxHealth", "body", "animator", "effects", "ignoreLayerPairs"});
  PlayerData d;
  d.turnSpeed = j["turnSpeed"].Positive();
  d.jumpForce = j["jumpForce"].Number(0, 100, "a speed from 0 to 100");
  d.baseSpeed = j["baseSpeed"].Positive();
  d.alertSpeedMultiplier = j["alertSpeedMultiplier"].Number(0.1f, 10, "a factor from 0.1 to 10");
  d.groundLevel = j["groundLevel"].Positive();
  // Layers are kept here as a list of numbers in file order, not as a bit mask.
  for (const DataReader& l : j["groundLayers"].Items(1, "a non-empty list of layers"))
    d.groundLayers.push_back(l.Int(0, kMaxLayer));
  d.maxHealth = j["maxHealth"].Number(1, 999, "a health from 1 to 999");
  const DataReader body = j["body"];
  body.Object("the body {\"radius\", \"height\", \"stepOffset\"}");
  body.OnlyFields({"radius", "height", "stepOffset"});
  d.bodyRadius = body["radius"].Positive();
  d.bodyHeight = body["height"].Positive();
  // A capsule's height includes its two round ends, each one radius tall. A radius of 0.5 needs a
  // height of at least 1, and at exactly 1 the capsule is a sphere. Both values must be read
  // before this check.
  body["height"].Check(d.bodyHeight >= 2 * d.bodyRadius, "a height at least twice the radius");
  d.stepOffset = body["stepOffset"].Number(0, 1, "units from 0 to 1");
  d.animator = j["animator"].Text("an animator asset, relative to data/");
  const DataReader fx = j["effects"];
  fx.Object("the effect templates");
  fx.OnlyFields({"runDust", "waterSplash", "moneyBurst", "powerOut"});
  d.runDust = fx["runDust"].Text("a template name");
  d.waterSplash = fx["waterSplash"].Text("a template name");
  d.moneyBurst = fx["moneyBurst"].Text("a template name");
  d.powerOut = fx["powerOut"].Text("a template name");
  d.ignoreLayerPairs = ReadLayerPairs(j["ignoreLayerPairs"]);
  ReadPowerUps(powerUpPath, d);
  return d;
}

const PlayerData& DefaultPlayerData() {
  // Both files are read on the first call. If either throws, the object is not kept and the next
  // call reads them again.
  static const PlayerData data = LoadPlayerData(PlayerDataPath(), PowerUpDataPath());
  return data;
}

}  // namespace game
