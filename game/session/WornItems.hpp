// WornItems: what the player wears in levels from each store tab (tab 0:
// the skins; the others: looks such as trails). The save record keeps the
// skin earned by progress (costumeIndex) and each tab's owned and selected
// slots; the slot equipped in the store (by a purchase, or by the buy
// control at price 0 on an owned slot) lives beside it in the settings
// store, under "store.worn.<tab>".
//
// The slot worn from a tab is the equipped one while the record owns it;
// without one (a save from before the store equipped anything, a reset save),
// tab 0 wears costumeIndex and other tabs their first slot. A skin unlocked
// by progress clears the equipped skin, so it is worn at once; the skins up
// to costumeIndex count as owned in the store.
#pragma once

#include <string>

#include "game/session/MemorySystemData.hpp"

namespace game {

struct WornItems {
  static constexpr int kSkinTab = 0;

  // The settings store key of tab `tab`'s equipped slot.
  static std::string Key(int tab);
  // The slot worn from tab `tab` under `data` (0 when the tab is unknown).
  static int Slot(const MemorySystemData& data, int tab);
  // Tab `tab` wears `slot` from the next level.
  static void Equip(int tab, int slot);
  // Forgets tab `tab`'s equipped slot (the rule's fallback applies again).
  static void Unequip(int tab);
  // Marks the skins up to costumeIndex owned (those that exist in the
  // record's skin tab). True if any flag changed.
  static bool OwnProgressSkins(MemorySystemData& data);
};

}  // namespace game
