// Designer data of the screens (data/ui/ui.json): the rating titles, the
// screens' colours, and each skin's icon and silhouette for the results
// screen, one per skin of art.json in the same order, and the money the
// menu's daily gift gives. A bad file throws
// DataError with one line naming the file, the field and what was expected.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace game {

// A picture as an Image draws it: its name and its tint.
struct UiPicture {
  std::string picture;
  engine::Vec4 color{1, 1, 1, 1};
};

struct UiData {
  std::vector<std::string> ratingTitles;      // by rating 0 to 3
  std::vector<UiPicture> costumeIcons;        // by skin index
  std::vector<UiPicture> hiddenCostumeIcons;  // by skin index
  std::map<std::string, engine::Vec4, std::less<>> colors;
  int dailyGift = 0;  // money a claim of the menu's periodic reward gives

  // The colour `name` (white when unknown: the loader checks the ones the
  // screens use).
  engine::Vec4 Color(std::string_view name) const;
};

// The colours the screens' templates use; ui.json must name each.
inline constexpr const char* kUiColorNames[] = {
    "Backdrop", "Panel", "PanelDark", "Accent",    "Play",   "Continue", "Text",
    "TextDark", "Coin",  "Star",      "StarEmpty", "Won",    "Lost",     "Bar",
    "BarBack",  "Hint",  "Store",     "Badge",     "Neutral"};

std::string UiDataPath();
// `skinCount`: the number of player skins (art.json).
UiData LoadUiData(const std::string& path, std::size_t skinCount);

}  // namespace game
