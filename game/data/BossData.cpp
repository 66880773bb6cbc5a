/*
 * Turns the boss fight's JSON into a BossData, with the range or form each value must have stated
 * beside its read. LoadBossData reads the top-level fields itself and hands the nested objects to
 * Volume, Triggers and Arena; Volume and Triggers both rely on Box for the center and size pair.
 * DefaultBossData keeps one loaded copy for the rest of the program.
 */
#include "game/data/BossData.hpp"

#include "engine/core/DataReader.hpp"
#include "game/data/AssetFolder.hpp"

namespace game {

namespace {

using engine::DataReader;

// The "center" and "size" of a box volume in the object `r`.
BossVolume Box(const DataReader& r) {
  // Box checks neither the object's kind nor its field names, because its callers accept different
  // sets: Volume takes center and size, a trigger takes melee as well. Each caller does those
  // checks first.
  BossVolume v;
  v.center = r["center"].Vector3();
  v.size = r["size"].BoxSize();
  return v;
}

BossVolume Volume(const DataReader& r, std::string_view what) {
  r.Object(std::string(what) + " {\"center\", \"size\"}");
  r.OnlyFields({"center", "size"});
  return Box(r);
}

BossArenaData Arena(const DataReader& r) {
  r.Object("the arena");
  r.OnlyFields({"center", "floorRadius", "wallRadius", "walls", "wallHeight", "wallThickness",
                "gap", "triggerTile", "exit"});
  BossArenaData a;
  a.center = r["center"].Vector3();
  a.floorRadius = r["floorRadius"].Number(1, 20, "units from 1 to 20");
  // The floor radius just read is the upper limit here, so it must be read first. With a
  // floorRadius of 4, a wallRadius of 4.5 is refused; the floor's minimum of 1 keeps this range
  // from being empty.
  a.wallRadius = r["wallRadius"].Number(0.5f, a.floorRadius, "units from 0.5 to the floorRadius");
  a.walls = r["walls"].Int(4, 64, "a whole number from 4 to 64");
  a.wallHeight = r["wallHeight"].Number(0.1f, 5, "units from 0.1 to 5");
  a.wallThickness = r["wallThickness"].Number(0.05f, 2, "units from 0.05 to 2");
  // The gap counts on both sides of two openings, so it is taken out of the ring four times. At
  // the limit of 80 that is 320 degrees, which leaves 40 for walls.
  a.gap = r["gap"].Number(5, 80, "degrees from 5 to 80");
  a.triggerTile = Volume(r["triggerTile"], "the trigger tile");
  a.exit = r["exit"].Vector3();
  return a;
}

std::vector<BossTrigger> Triggers(const DataReader& r) {
  std::vector<BossTrigger> out;
  for (const DataReader& t : r.Items(1, "a non-empty list of trigger volumes")) {
    t.Object("a trigger volume {\"melee\", \"center\", \"size\"}");
    t.OnlyFields({"melee", "center", "size"});
    // The braces fill BossTrigger in member order, melee and then volume, so reordering that
    // struct means changing this line.
    out.push_back({t["melee"].Bool(), Box(t)});
  }
  return out;
}

}  // namespace

std::string BossDataPath() {
  return DataPath("npc/boss.json");
}

BossData LoadBossData(const std::string& path) {
  const engine::DataFile file = engine::DataFile::Open(path);
  const DataReader j = file.Root("a JSON object of the boss fight");
  // A new setting needs its name in this list as well as a read below.
  j.OnlyFields({"look", "animator", "rotateSpeed", "attackRate", "body", "attack", "smash",
                "triggers", "effects", "arena"});
  BossData d;
  d.look = j["look"].Text("a character look name");
  d.animator = j["animator"].Text("an animator asset, relative to data/");
  // Negative speeds are accepted because the sign carries the first direction of the spin.
  d.rotateSpeed = j["rotateSpeed"].Number(-720, 720, "degrees per second from -720 to 720");
  d.attackRate = j["attackRate"].Number(1, 60, "seconds from 1 to 60");
  const DataReader body = j["body"];
  body.Object("the body {\"radius\", \"height\"}");
  body.OnlyFields({"radius", "height"});
  d.bodyRadius = body["radius"].Positive();
  d.bodyHeight = body["height"].Positive();
  d.attack = Volume(j["attack"], "the attack strike's volume");
  const DataReader smash = j["smash"];
  smash.Object("the smash's volume {\"center\", \"radius\"}");
  smash.OnlyFields({"center", "radius"});
  d.smashCenter = smash["center"].Vector3();
  d.smashRadius = smash["radius"].Positive();
  d.triggers = Triggers(j["triggers"]);
  const DataReader fx = j["effects"];
  fx.Object("the effects {\"attack\", \"smash\", \"expression\", \"wallBreak\"}");
  fx.OnlyFields({"attack", "smash", "expression", "wallBreak"});
  d.attackFX = fx["attack"].Text("an effect name");
  d.smashFX = fx["smash"].Text("an effect name");
  d.expression = fx["expression"].Text("an effect name");
  d.wallBreakFX = fx["wallBreak"].Text("a template name");
  d.arena = Arena(j["arena"]);
  return d;
}

const BossData& DefaultBossData() {
  // The file is read on the first call, so the asset folder must be settled by then; a later
  // change of folder or file is not seen. If loading throws, the static stays unset and the next
  // call tries again.
  static const BossData data = LoadBossData(BossDataPath());
  return data;
}

}  // namespace game
