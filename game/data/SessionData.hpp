// Designer data of the session controller (data/session/session.json): the
// ordered and the template levels (names of the level assets in levels/),
// costume progress, assist mode, the end cinematic, the money in props and
// the privacy-policy address. A bad file throws DataError with one line
// naming the file, the field and what was expected.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DataReader.hpp"
#include "engine/core/Math.hpp"
#include "game/data/LevelSettings.hpp"

namespace game {

using LevelList = std::vector<std::shared_ptr<const LevelSettings>>;

struct SessionData {
  LevelList levelSettings;               // played first, in order; at least one
  LevelList levelTemplateSettings;       // drawn at random afterwards; at least one
  float skinUnlockRate = 0;              // of a costume per ended level, 0..1
  float assistModeTimer = 0;             // seconds of play
  float endCinematicDuration = 0;        // seconds
  float chanceOfMoneyOnProps = 0;        // 0..1
  engine::Vec2 monetFoundOnProps{0, 0};  // minimum, maximum
  std::string privacyPolicyUrl;          // http or https
};

std::string SessionDataPath();
// `levels`: the level assets by name (LoadLevelFolder).
SessionData LoadSessionData(
    const std::string& path,
    const std::map<std::string, std::shared_ptr<const LevelSettings>>& levels);

}  // namespace game
