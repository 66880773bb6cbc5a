/*
 * Turns the session file into one SessionData: unknown fields are refused first, then each value
 * is read with its own range and the text its error shows. Level names are swapped for assets of
 * the `levels` map, so the level assets have to be loaded before this runs.
 */
#include "game/data/SessionData.hpp"

#include "engine/platform/Browser.hpp"
#include "game/data/AssetFolder.hpp"

namespace game {

namespace {

LevelList Levels(const engine::DataReader& r,
                 const std::map<std::string, std::shared_ptr<const LevelSettings>>& levels) {
  LevelList list;
  // The file's order is kept, and a name listed twice gives two entries that share one asset. The
  // shared pointers keep the assets alive even if the map goes first.
  for (const engine::DataReader& item : r.Items(1, "a non-empty array of level asset names")) {
    const auto it = levels.find(item.Text("the name of a level asset"));
    // Relies on Fail throwing, as the next line would otherwise read through end().
    if (it == levels.end()) item.Fail("the name of a level asset in levels/");
    list.push_back(it->second);
  }
  return list;
}

}  // namespace

std::string SessionDataPath() {
  return DataPath("session/session.json");
}

SessionData LoadSessionData(
    const std::string& path,
    const std::map<std::string, std::shared_ptr<const LevelSettings>>& levels) {
  const engine::DataFile file = engine::DataFile::Open(path);
  const engine::DataReader j = file.Root("a JSON object of session settings");
  j.OnlyFields({"orderedLevels", "templateLevels", "skinUnlockRate", "assistModeTimer",
                "endCinematicDuration", "chanceOfMoneyOnProps", "monetFoundOnProps",
                "privacyPolicyUrl"});
  SessionData d;
  d.levelSettings = Levels(j["orderedLevels"], levels);
  d.levelTemplateSettings = Levels(j["templateLevels"], levels);
  d.skinUnlockRate = j["skinUnlockRate"].Number(0, 1, "a share from 0 to 1");
  d.assistModeTimer = j["assistModeTimer"].Number(0, 1e6f, "seconds, 0 or more");
  d.endCinematicDuration = j["endCinematicDuration"].Number(0, 1e6f, "seconds, 0 or more");
  d.chanceOfMoneyOnProps = j["chanceOfMoneyOnProps"].Number(0, 1, "a chance from 0 to 1");
  const engine::DataReader money = j["monetFoundOnProps"];
  d.monetFoundOnProps = money.Vector2("a list [minimum, maximum] of amounts");
  // Equal ends pass, so [3, 3] is accepted, while [5, 3] and [-1, 3] are refused.
  money.Check(d.monetFoundOnProps.x >= 0 && d.monetFoundOnProps.x <= d.monetFoundOnProps.y,
              "a list [minimum, maximum] with 0 <= minimum <= maximum");
  const engine::DataReader url = j["privacyPolicyUrl"];
  d.privacyPolicyUrl = url.Text("an http or https address");
  url.Check(engine::Browser::IsOpenable(d.privacyPolicyUrl), "an http or https address");
  return d;
}

}  // namespace game
