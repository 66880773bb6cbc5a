// The screens' and the store's designer data: the game's own files load,
// and a bad file is one line naming the file and the field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "game/data/Art.hpp"
#include "game/data/StoreData.hpp"
#include "game/data/UiData.hpp"

namespace {

using nlohmann::json;

// Writes j to the data folder and returns the path for the loader. A failed write is recorded as a
// test failure but does not stop the caller. The string made by dump() lives until the call ends,
// so the view into it stays valid.
std::string Write(const json& j, const char* name) {
  const std::string path = engine::DataFolder::File(name);
  EXPECT_TRUE(engine::WriteFileAtomic(path, std::string_view(j.dump())));
  return path;
}

// Returned by value, so the caller's tree can be edited and outlives the DataFile it was read
// from.
json Read(const std::string& path) {
  const engine::DataFile f = engine::DataFile::Open(path);
  return f.Root().json();
}

std::size_t Skins() {
  return game::Art::Get().skins().size();
}

TEST(ScreenData, TheGamesFilesHoldAnEntryForEverySkin) {
  const std::size_t skins = game::Art::Get().skins().size();
  const game::UiData ui = game::LoadUiData(game::UiDataPath(), skins);
  EXPECT_EQ(ui.ratingTitles.size(), 4u);
  EXPECT_EQ(ui.costumeIcons.size(), skins);
  const game::StoreData store = game::LoadStoreData(game::StoreDataPath(), skins);
  // The first tab is the skins' tab, with slot i for skin i. The loader refuses any other slot
  // count, so the loop below stays in range.
  EXPECT_EQ(store.tabs[0].slots.size(), skins);
  // The store shows each skin under the name its template and results screen use.
  for (std::size_t i = 0; i < skins; ++i)
    EXPECT_EQ(store.tabs[0].slots[i].name, game::Art::Get().Skin(int(i)).name);
}

// Runs load once per case on a copy of complete with one change made, and expects a DataError
// containing the case's text. The changes are plain function pointers, which lets lambdas of
// different types share one list; a lambda with a capture would not compile here. Each case
// overwrites the same file.
template <class Load>
void ExpectErrors(const json& complete, const char* name, Load load,
                  std::initializer_list<std::pair<void (*)(json&), const char*>> cases) {
  for (const auto& [change, error] : cases) {
    json j = complete;
    change(j);
    const std::string path = Write(j, name);
    try {
      load(path);
      ADD_FAILURE() << error << ": loaded";
    } catch (const engine::DataError& e) {
      const std::string line = e.what();
      // rfind with position 0 can match only at the start, so the line has to begin with the path
      // and a colon.
      EXPECT_EQ(line.rfind(path + ": ", 0), 0u) << line;
      EXPECT_NE(line.find(error), std::string::npos) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
  }
}

// erase(3) leaves three of the four titles, and erase(0) leaves one picture fewer than there are
// skins. The 8 in that message is written out, so it has to follow the number of skins in the art.
// The last case adds a misspelt key beside the valid one, so only the unknown name can be at
// fault.
TEST(ScreenData, ABadScreensFileGivesOneLineNamingTheField) {
  const json complete = Read(game::UiDataPath());
  ExpectErrors(
      complete, "ui.json", [](const std::string& p) { game::LoadUiData(p, Skins()); },
      {{[](json& j) { j["ratingTitles"].erase(3); },
        "field 'ratingTitles': expected a list of four titles"},
       {[](json& j) { j["ratingTitles"][2] = ""; },
        "field 'ratingTitles[2]': expected a non-empty title"},
       {[](json& j) { j["costumeIcons"].erase(0); },
        "field 'costumeIcons': expected a list of 8 pictures"},
       {[](json& j) { j["hiddenCostumeIcons"][1]["picture"] = "Hat"; },
        "field 'hiddenCostumeIcons[1].picture': expected one of \"Person\""},
       {[](json& j) { j["colors"].erase("Star"); }, "field 'colors.Star': expected a colour"},
       {[](json& j) { j["colors"]["Play"] = "green"; }, "field 'colors.Play': expected a colour"},
       {[](json& j) { j["dailyGift"] = 2.5; }, "field 'dailyGift': expected an amount of money"},
       {[](json& j) { j["ratingTitle"] = j["ratingTitles"]; },
        "field 'ratingTitle': expected a known field"}});
}

// The first tab is held to the number of skins, so losing one slot is already an error; the second
// need only have a slot, so its list is emptied instead. The case of the missing name checks just
// the field, not what was expected there.
TEST(ScreenData, ABadStoreFileGivesOneLineNamingTheField) {
  const json complete = Read(game::StoreDataPath());
  ExpectErrors(complete, "store.json", [](const std::string& p) { game::LoadStoreData(p, Skins()); },
               {{[](json& j) { j["tabs"] = json::array(); },
                 "field 'tabs': expected a non-empty list of tabs"},
                {[](json& j) { j["tabs"][0]["slots"].erase(1); },
                 "field 'tabs[0].slots': expected one slot per skin"},
                {[](json& j) { j["tabs"][1]["slots"][0]["price"] = -5; },
                 "field 'tabs[1].slots[0].price': expected a price"},
                {[](json& j) { j["tabs"][1]["slots"] = json::array(); },
                 "field 'tabs[1].slots': expected a non-empty list"},
                {[](json& j) { j["tabs"][0].erase("name"); }, "field 'tabs[0].name'"},
                {[](json& j) { j["tabs"][1]["slots"][1]["effect"] = "Glitter"; },
                 "field 'tabs[1].slots[1].effect': expected the name of an effect"},
                {[](json& j) { j["tabs"][1]["slots"][1]["mark"]["color"] = "gold"; },
                 "field 'tabs[1].slots[1].mark.color': expected a colour"}});
}

}  // namespace
