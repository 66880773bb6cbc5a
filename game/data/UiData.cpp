/*
 * Loads the screens' settings and checks them against the number of player skins, since both icon
 * lists are indexed by skin. Colours are kept by name and looked up through UiData::Color while
 * the screens are built or drawn.
 */
#include "game/data/UiData.hpp"

#include <initializer_list>
#include <string_view>

#include "engine/core/DataReader.hpp"
#include "game/data/AssetFolder.hpp"

namespace game {

namespace {

constexpr unsigned kAnyColour = engine::kColourHex | engine::kColourHexAlpha | engine::kColourList;
constexpr std::string_view kColourText = "a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
// At namespace scope the array behind the list lives as long as the list itself, so indexing it
// through begin() later is valid.
const std::initializer_list<std::string_view> kPictures = {"Person", "Circle", "Star", "Pill"};

std::vector<UiPicture> Pictures(const engine::DataReader& list, std::size_t skinCount) {
  const std::string expected = "a list of " + std::to_string(skinCount) +
                               " pictures {\"picture\", \"color\"}, one per skin of art.json";
  // No minimum is set here, so a list that is too short and one that is too long both fail at the
  // Check below with the text that states the count.
  const std::vector<engine::DataReader> items = list.Items(0, expected);
  list.Check(items.size() == skinCount, expected);
  std::vector<UiPicture> out;
  for (const engine::DataReader& item : items) {
    item.Object("a picture {\"picture\", \"color\"}");
    item.OnlyFields({"picture", "color"});
    UiPicture p;
    // Choice gives a position in kPictures, which is turned back into the name stored there.
    p.picture = std::string(kPictures.begin()[item["picture"].Choice(kPictures)]);
    p.color = item["color"].Colour(kAnyColour, kColourText);
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

engine::Vec4 UiData::Color(std::string_view name) const {
  const auto it = colors.find(name);
  // Given data from LoadUiData, white can only come back for a name that is neither in
  // kUiColorNames nor in the file.
  return it == colors.end() ? engine::Vec4(1) : it->second;
}

std::string UiDataPath() {
  return DataPath("ui/ui.json");
}

UiData LoadUiData(const std::string& path, std::size_t skinCount) {
  const engine::DataFile file = engine::DataFile::Open(path);
  const engine::DataReader j = file.Root("a JSON object of screen settings");
  j.OnlyFields({"ratingTitles", "costumeIcons", "hiddenCostumeIcons", "colors", "dailyGift"});
  UiData d;
  const engine::DataReader titles = j["ratingTitles"];
  const std::vector<engine::DataReader> items =
      titles.Items(4, "a list of four titles, for ratings 0 to 3");
  // Items refuses fewer than four titles and this refuses more, so a rating from 0 to 3 can index
  // the list directly.
  titles.Check(items.size() == 4, "a list of four titles, for ratings 0 to 3");
  for (const engine::DataReader& t : items) d.ratingTitles.push_back(t.Text("a non-empty title"));
  d.costumeIcons = Pictures(j["costumeIcons"], skinCount);
  d.hiddenCostumeIcons = Pictures(j["hiddenCostumeIcons"], skinCount);
  const engine::DataReader colors = j["colors"];
  for (const auto& [name, value] : colors.Entries("an object of named colours"))
    d.colors[name] = value.Colour(kAnyColour, kColourText);
  // The values are read again and dropped; the point is that a required colour absent from the
  // file fails here, under its own name.
  for (const char* name : kUiColorNames)
    colors[name].Colour(kAnyColour, kColourText);
  d.dailyGift = j["dailyGift"].Int(0, 1000000, "an amount of money from 0 to 1000000");
  return d;
}

}  // namespace game
