/*
 * Reads the store's tabs and their slots in file order, filling each slot and tab locally before
 * moving it into its parent. Optional fields keep the defaults of StoreSlotData when absent. The
 * tie to the player's skins is checked last, once the first tab is complete.
 */
#include "game/data/StoreData.hpp"

#include <algorithm>
#include <iterator>

#include "engine/core/DataReader.hpp"
#include "game/data/EffectData.hpp"
#include "game/data/AssetFolder.hpp"

namespace game {

std::string StoreDataPath() {
  return DataPath("store/store.json");
}

StoreData LoadStoreData(const std::string& path, std::size_t skinCount) {
  const engine::DataFile file = engine::DataFile::Open(path);
  const engine::DataReader j = file.Root("a JSON object with the store's tabs");
  j.OnlyFields({"tabs"});
  StoreData d;
  for (const engine::DataReader& tab : j["tabs"].Items(1, "a non-empty list of tabs")) {
    tab.Object("a tab {\"name\", \"slots\"}");
    tab.OnlyFields({"name", "slots"});
    StoreTabData t;
    t.name = tab["name"].Text("the tab's name");
    for (const engine::DataReader& slot : tab["slots"].Items(1, "a non-empty list of slots")) {
      slot.Object("a slot {\"name\", \"price\", \"effect\", \"mark\"}");
      slot.OnlyFields({"name", "price", "effect", "mark"});
      StoreSlotData s;
      s.name = slot["name"].Text("the slot's name");
      s.price = slot["price"].Int(0, 1000000, "a price from 0 to 1000000");
      // The mark is optional, but once given it has both its picture and its colour read; without
      // it `mark` stays empty and the colour white.
      if (slot.Has("mark")) {
        const engine::DataReader mark = slot["mark"];
        mark.Object("a figure {\"picture\", \"color\"}");
        mark.OnlyFields({"picture", "color"});
        s.mark = mark["picture"].Text("a picture name");
        s.markColor = mark["color"].Colour();
      }
      if (slot.Has("effect")) {
        const engine::DataReader effect = slot["effect"];
        s.effect = effect.Text("the name of an effect of data/effects");
        // The name must match an entry of kEffectNames exactly, so a misspelt effect stops the
        // load here.
        effect.Check(std::ranges::find(kEffectNames, s.effect) != std::end(kEffectNames),
                     "the name of an effect of data/effects");
      }
      t.slots.push_back(std::move(s));
    }
    d.tabs.push_back(std::move(t));
  }
  // Index 0 exists because at least one tab was demanded above. Slots pair with skins by position,
  // so with 8 skins a first tab of 7 or 9 slots is refused.
  const engine::DataReader skins = j["tabs"][0]["slots"];
  skins.Check(d.tabs[0].slots.size() == skinCount,
              "one slot per skin of art.json (" + std::to_string(skinCount) + ")");
  return d;
}

}  // namespace game
