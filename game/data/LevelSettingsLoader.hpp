// Loads level assets (JSON) from data/levels/, each named after its file.
// Template names resolve against the registered templates, so those must be
// registered first, and must fit where they stand (guards among the guards,
// power-up names among the power-ups); a level may not ask for more
// entities than its board has rooms. A bad asset throws DataError with one
// line naming the file, the field and what was expected; start-up stops on
// it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/DataReader.hpp"
#include "game/data/LevelSettings.hpp"
#include "game/data/TemplateRoles.hpp"

namespace game {

using DataError = engine::DataError;

// The folder of the level assets: levels/ in the asset folder.
std::string LevelFolder();

// A registered template named by `r` that may stand in `role`, or `r`'s
// DataError.
const engine::Prefab* ReadTemplate(const engine::DataReader& r,
                                   TemplateRole role = TemplateRole::Any);
// An array of such template names, at least `minCount` of them.
std::vector<const engine::Prefab*> ReadTemplates(const engine::DataReader& r,
                                                 std::size_t minCount = 0,
                                                 TemplateRole role = TemplateRole::Any);

LevelSettings LoadLevelSettings(const std::string& path);
// Every *.json of `folder`, by file name without ".json". Many levels may
// share one asset, hence the shared pointers.
std::map<std::string, std::shared_ptr<const LevelSettings>> LoadLevelFolder(
    const std::string& folder);

}  // namespace game
