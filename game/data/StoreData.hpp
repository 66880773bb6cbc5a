// Designer data of the skin store (data/store/store.json): its tabs, each
// with its slots (a name and a price). The first tab holds the player's
// skins, one slot per skin of art.json in the same order. A bad file throws
// DataError with one line naming the file, the field and what was expected.
#pragma once

#include <string>
#include <vector>

namespace game {

struct StoreSlotData {
  std::string name;
  int price = 0;  // money, 0 or more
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
