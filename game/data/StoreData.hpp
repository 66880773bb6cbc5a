// Designer data of the skin store (data/store/store.json): its tabs, each
// with its slots (a name, a price and, in a tab of trails, the effect worn
// behind the player). The first tab holds the player's skins, one slot per
// skin of art.json in the same order. A bad file throws
// DataError with one line naming the file, the field and what was expected.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace game {

struct StoreSlotData {
  std::string name;
  int price = 0;  // money, 0 or more
  std::string effect;  // a trail effect of data/effects (kEffectNames); "" wears none
  // The figure drawn on the slot's icon ("Star", "Circle", "Person"...);
  // "" draws the skin's figure (skins) or none.
  std::string mark;
  engine::Vec4 markColor{1, 1, 1, 1};
};

struct StoreTabData {
  std::string name;
  std::vector<StoreSlotData> slots;  // at least one
};

struct StoreData {
  std::vector<StoreTabData> tabs;  // at least one; tabs[0]: the skins
};

std::string StoreDataPath();
// `skinCount`: the number of player skins (art.json).
StoreData LoadStoreData(const std::string& path, std::size_t skinCount);

}  // namespace game
