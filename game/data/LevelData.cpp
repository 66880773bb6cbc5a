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
  d.cornerProps = ReadTemplates(j["cornerProps"], 1);
  d.exitArrowPrefab = ReadTemplate(j["exitArrowPrefab"]);
  d.NPCIndependency = j["NPCIndependency"].Bool();
  d.maximumPropsPerTile = j["maximumPropsPerTile"].Number(0, 6, "a number from 0 to 6");
  const engine::DataReader nav = j["navigation"].Object();
  nav.OnlyFields({"agentRadius", "agentHeight", "cellSize"});
  d.navAgentRadius = nav["agentRadius"].Positive();
  d.navAgentHeight = nav["agentHeight"].Positive();
  d.navCellSize = nav["cellSize"].Positive();
  return d;
}

}  // namespace game
