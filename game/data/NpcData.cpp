/*
 * Reads the records of guards and hostages from one JSON file into two maps keyed by look. Both
 * kinds go through the same readers for configuration and senses, then add their own fields to a
 * common struct, in which the other kind's fields keep their defaults. Text choices become enum
 * values by their position in a list, and layer lists become bit masks. Lookups hand out pointers
 * into the loaded maps, and DefaultNpcData keeps one loaded copy for the whole program.
 */
#include "game/data/NpcData.hpp"

#include <array>
#include <string_view>

#include "engine/core/DataReader.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/LayerReaders.hpp"

namespace game {

namespace {

using engine::DataReader;

// The index of `r`'s text among `names`, which are also what is expected.
template <std::size_t N>
int Choice(const DataReader& r, const std::array<std::string_view, N>& names) {
  // The message is built from the same names that are compared, so the two cannot drift apart. The
  // match is exact, including case.
  std::string expected = "one of";
  for (std::string_view n : names) expected += std::string(" \"") + std::string(n) + "\"";
  const std::string text = r.Text(expected);
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == text) return int(i);
  // Reports the unknown text. The return below is there because the function must yield a value.
  r.Check(false, expected);
  return 0;
}

// Sets one bit for each layer, so [0, 3] gives 1 + 8 = 9, and a layer listed twice changes
// nothing. The mask has 32 bits, so kMaxLayer must not go above 31.
std::uint32_t Layers(const DataReader& r) {
  std::uint32_t mask = 0;
  for (const DataReader& l : r.Items(1, "a non-empty list of layers"))
    mask |= 1u << l.Int(0, kMaxLayer);
  return mask;
}

NPCConfigurations Configuration(const DataReader& r) {
  r.Object("the configuration");
  // A field outside this list is an error, which catches misspelt names. A new field has to be
  // added here as well as read below.
  r.OnlyFields({"attack", "attackSpeed", "maxHealth", "movementType", "walkSpeed", "runSpeed",
                "turnSpeed", "aggressionType", "aggroRange", "engageDistance", "followDistance",
                "evadeDistance"});
  NPCConfigurations c;
  c.attack = r["attack"].Int(0, 999);
  c.attackSpeed = r["attackSpeed"].Positive("attacks per second, greater than 0");
  c.maxHealth = r["maxHealth"].Int(1, 999);
  // The position is cast straight to the enum, so the names must stay in the order of the
  // MovementType enumerators. "Follow" is the fifth name and gives 4. The same holds for
  // AggressionType below.
  c.movementType = MovementType(
      Choice<5>(r["movementType"], {"Static", "Watch", "MaintainDistance", "Flee", "Follow"}));
  c.walkSpeed = r["walkSpeed"].Number(0, 50, "a speed from 0 to 50");
  c.runSpeed = r["runSpeed"].Number(0, 50, "a speed from 0 to 50");
  c.turnSpeed = r["turnSpeed"].Number(0, 1000, "a rate from 0 to 1000");
  c.aggressionType = AggressionType(Choice<3>(
      r["aggressionType"], {"NeverAggressive", "AggressiveWhenTriggered", "AlwaysAggressive"}));
  c.aggroRange = r["aggroRange"].Number(0, 100, "units from 0 to 100");
  c.engageDistance = r["engageDistance"].Number(0, 100, "units from 0 to 100");
  c.followDistance = r["followDistance"].Number(0, 100, "units from 0 to 100");
  c.evadeDistance = r["evadeDistance"].Number(0, 100, "units from 0 to 100");
  return c;
}

SensorData Sensor(const DataReader& r) {
  r.Object("the senses");
  r.OnlyFields({"coneOfVisionSize", "proximityDetectionRadius", "eyeHeight", "losLayers",
                "targetableLayers"});
  SensorData s;
  s.coneOfVisionSize = r["coneOfVisionSize"].Int(0, 360, "degrees from 0 to 360");
  s.proximityDetectionRadius = r["proximityDetectionRadius"].Number(0, 100, "units from 0 to 100");
  s.eyeHeight = r["eyeHeight"].Number(0, 10, "units from 0 to 10");
  // Both masks need at least one layer, so neither can end up as 0.
  s.losLayers = Layers(r["losLayers"]);
  s.targetableLayers = Layers(r["targetableLayers"]);
  return s;
}

// Reads the parts shared with hostages first, because the check on wandering followers compares
// the guard's own movement type with its configuration. Such a guard with a followDistance of 1 or
// more would stop too far from its tile to count as arrived.
NpcKindData Guard(const DataReader& r) {
  r.Object("a guard's record");
  r.OnlyFields({"configuration", "sensor", "enemyMovementType", "rotateSpeed", "wanderWaitingTime",
                "waitingTimeAfterSlam", "smash", "deathFX", "slamFX"});
  NpcKindData k;
  k.configuration = Configuration(r["configuration"]);
  k.sensor = Sensor(r["sensor"]);
  k.enemyMovementType = EnemyMovementController::EnemyMovementType(
      Choice<3>(r["enemyMovementType"], {"Static", "Rotate", "Wander"}));
  // A follower stops followDistance short of its tile and waits only within 1 unit of it.
  if (k.enemyMovementType == EnemyMovementController::EnemyMovementType::Wander &&
      k.configuration.movementType == MovementType::Follow)
    r["configuration"]["followDistance"].Check(
        k.configuration.followDistance < EnemyMovementController::kArrivalDistance,
        "a distance below 1 for a wandering follower (it must reach its tiles)");
  // The sign is kept, so a guard can turn either way. This and the waiting times are read whatever
  // the movement type is, so even a Static guard's record must hold them.
  k.rotateSpeed = r["rotateSpeed"].Number(-720, 720, "degrees per second from -720 to 720");
  k.wanderWaitingTime = r["wanderWaitingTime"].Number(0, 60, "seconds from 0 to 60");
  k.waitingTimeAfterSlam = r["waitingTimeAfterSlam"].Number(0, 10, "seconds from 0 to 10");
  const DataReader smash = r["smash"];
  smash.Object("the slam volume {\"center\", \"size\"}");
  smash.OnlyFields({"center", "size"});
  k.smashCenter = smash["center"].Vector3();
  k.smashSize = smash["size"].BoxSize();
  k.deathFX = r["deathFX"].Text("an effect name");
  k.slamFX = r["slamFX"].Text("an effect name");
  return k;
}

// The field list leaves out the guards' own values, so a hostage record with a "smash" volume is
// refused. In the result those members stay at their defaults, such as a Static enemyMovementType.
NpcKindData Hostage(const DataReader& r) {
  r.Object("a hostage's record");
  r.OnlyFields({"configuration", "sensor", "chainBreakFX"});
  NpcKindData k;
  k.configuration = Configuration(r["configuration"]);
  k.sensor = Sensor(r["sensor"]);
  k.chainBreakFX = r["chainBreakFX"].Text("an effect name");
  return k;
}

// Gives null for an unknown look, where operator[] would have to insert a record and could not
// work on a const map. The pointer leads into the map and stays good while the map lives and keeps
// that entry.
const NpcKindData* Find(const std::map<std::string, NpcKindData>& kinds, const std::string& look) {
  const auto it = kinds.find(look);
  return it == kinds.end() ? nullptr : &it->second;
}

}  // namespace

const NpcKindData* NpcData::Guard(const std::string& look) const {
  return Find(guards, look);
}

const NpcKindData* NpcData::Hostage(const std::string& look) const {
  return Find(hostages, look);
}

std::string NpcDataPath() {
  return DataPath("npc/npc.json");
}

NpcData LoadNpcData(const std::string& path) {
  const engine::DataFile file = engine::DataFile::Open(path);
  const DataReader j = file.Root("a JSON object of the guards and hostages");
  // The guard and hostage records are checked against lists of their own, since this one covers
  // just the top level.
  j.OnlyFields({"animator", "groundLayers", "groundLevel", "aboveGroundLevel", "agentRadius",
                "ignoreLayerPairs", "guards", "hostages"});
  NpcData d;
  d.animator = j["animator"].Text("an animator asset, relative to data/");
  d.groundLayers = Layers(j["groundLayers"]);
  d.groundLevel = j["groundLevel"].Positive();
  d.aboveGroundLevel = j["aboveGroundLevel"].Positive();
  d.agentRadius = j["agentRadius"].Positive();
  d.ignoreLayerPairs = ReadLayerPairs(j["ignoreLayerPairs"]);
  // Guard here is the reader function above, not the member of NpcData with the same name. Guards
  // and hostages go into separate maps, so one look may appear in both.
  for (const auto& [name, r] : j["guards"].Entries("a JSON object of guard kinds by look"))
    d.guards[name] = Guard(r);
  for (const auto& [name, r] : j["hostages"].Entries("a JSON object of hostage kinds by look"))
    d.hostages[name] = Hostage(r);
  return d;
}

const NpcData& DefaultNpcData() {
  // Built on the first call and kept until the program ends, so pointers from Guard and Hostage on
  // this object can be held. If loading throws, the next call tries again.
  static const NpcData data = LoadNpcData(NpcDataPath());
  return data;
}

}  // namespace game
