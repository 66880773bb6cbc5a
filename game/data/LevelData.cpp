/*
 * Turns the level controller's JSON into a LevelData. Template names become prefab pointers
 * through ReadTemplate and ReadTemplates, which the level assets' loader also uses, while plain
 * numbers are checked against the limits given here.
 */
#include "game/data/LevelData.hpp"

#include "game/data/AssetFolder.hpp"
#include "game/data/LevelSettingsLoader.hpp"

namespace game {

std::string LevelDataPath() {
  return DataPath("level/level.json");
}

LevelData LoadLevelData(const std::string& path) {
  const engine::DataFile file = engine::DataFile::Open(path);
  const engine::DataReader j = file.Root("a JSON object of level controller settings");
  j.OnlyFields({"playerPrefabs", "npcPrefabs", "enemyPrefabs", "powerUpPrefabs", "cornerProps",
                "exitArrowPrefab", "NPCIndependency", "maximumPropsPerTile", "navigation"});
  LevelData d;
  d.playerPrefabs = ReadTemplates(j["playerPrefabs"], 1, TemplateRole::Player);
  d.npcPrefabs = ReadTemplates(j["npcPrefabs"], 1, TemplateRole::Hostage);
  d.enemyPrefabs = ReadTemplates(j["enemyPrefabs"], 1, TemplateRole::Guard);
  d.powerUpPrefabs = ReadTemplates(j["powerUpPrefabs"], 1, TemplateRole::PowerUp);
  // Corner props and the exit arrow name no role, so they fall back to TemplateRole::Any, unlike
  // the four lists above.
  d.cornerProps = ReadTemplates(j["cornerProps"], 1);
  d.exitArrowPrefab = ReadTemplate(j["exitArrowPrefab"]);
  d.NPCIndependency = j["NPCIndependency"].Bool();
  d.maximumPropsPerTile = j["maximumPropsPerTile"].Number(0, 6, "a number from 0 to 6");
  const engine::DataReader nav = j["navigation"].Object();
  nav.OnlyFields({"agentRadius", "agentHeight", "cellSize"});
  // Characters pass the maze's doors, and a finer voxel grid than this would
  // only cost start-up time.
  d.navAgentRadius = nav["agentRadius"].Number(0.05f, 0.45f, "a radius from 0.05 to 0.45");
  d.navAgentHeight = nav["agentHeight"].Number(0.5f, 3, "a height from 0.5 to 3");
  const engine::DataReader cell = nav["cellSize"];
  d.navCellSize = cell.Number(0.02f, 1, "a cell size from 0.02 to the agent's radius");
  // This limit depends on another field, so it is tested after both are read. With an agentRadius
  // of 0.3, a cellSize of 0.4 passes the fixed limit of 1 but fails here. The smallest radius,
  // 0.05, still leaves room above the smallest cell, 0.02.
  cell.Check(d.navCellSize <= d.navAgentRadius, "a cell size from 0.02 to the agent's radius");
  return d;
}

}  // namespace game
