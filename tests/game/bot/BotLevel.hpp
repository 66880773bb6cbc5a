// A small generated level for the bots' tests: the NPC scene's maze, every
// rim room kept, neither guards nor hostages, populated.
#pragma once

#include "engine/core/Log.hpp"
#include "game/data/LevelData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "tests/support/NpcFixture.hpp"

namespace hexcape::testing {

struct BotLevel : NpcScene {
  // `size`: rows, columns.
  explicit BotLevel(engine::Vec2 size) {
    engine::Log::Capture quiet;
    game::LevelController& level = maze.level();
    level.SetDesignerValues(game::LoadLevelData(game::LevelDataPath()));
    maze.grid()._chanceOfErasingTile = 0;
    game::LevelSettings s;
    s.name = "bot";
    s.gridSize = size;
    maze.grid().Init(s.gridSize);
    level.Init(s, 0);
    Seconds(0.6f);
  }
};

}  // namespace hexcape::testing
