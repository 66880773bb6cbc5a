// Store: the skin store's selection, price and buying over its scene
// content, as TabSystem builds it:
//   _tabsContent       one category panel per tab, in tab order, each holding
//                      that tab's StoreSlot buttons in slot order;
//   _storeSlotDisplay  one child per tab, each holding one preview object
//                      per slot, all off but the one shown.
// The selected slot of each tab is the save record's own array, kept from
// Init on (the record must outlive the store's use of it: the session's
// lives as long as the scene). Ownership comes from the record at Init and
// then lives in the slots. A purchase (or an equip, at price 0) also makes
// the slot the one worn from the next level (WornItems).
//
// A tab whose saved selection is not an owned slot (a locked skin looked at
// last time, a slot gone from the catalogue) opens on the slot worn from it
// instead; the record keeps its selection until the player picks a slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "game/session/SessionViews.hpp"

namespace engine {
class Button;
class GameObject;
class Label;
}  // namespace engine

namespace game {

class StoreSlot;

class Store : public SessionStore {
 public:
  // Designer: the widgets and the scene content.
  engine::Ref<engine::Button> _equipStoreSlot;
  engine::Ref<engine::Label> _priceTag;  // format "000"
  engine::Ref<engine::Label> _storeSlotName;
  engine::Ref<engine::GameObject> _tabsContent;
  engine::Ref<engine::GameObject> _storeSlotDisplay;

  int NumberOfTabs() const override;
  std::vector<int> SlotsPerTab() const override;
  void Init(MemorySystemData::Tabs& p_tabs, std::vector<std::int32_t>& p_selectedSlots) override;
  void SelectStoreSlot(int p_price, const std::string& p_name, int p_categoryIndex,
                       int p_slotIndex);
  void BuySelectedStoreSlot();
  // Its screen (StoreScreen, on the same object) is open or just closed by the back key.
  bool TookBackKey() const override;

  int currentPrice() const { return _currentPrice; }
  int currentCategory() const { return _currentCategory; }
  int currentStoreSlotIndex() const { return _currentStoreSlotIndex; }
  // The slot button at (tab, slot), or nullptr.
  StoreSlot* Slot(int p_category, int p_slot) const;
  // The preview object at (tab, slot), or nullptr.
  engine::GameObject* Preview(int p_category, int p_slot) const;
  // The selected slot of tab `p_category` (-1 before Init or out of range).
  int SelectedSlot(int p_category) const;
  // The slot of tab `p_category` showing the selected look (-1 before Init
  // or out of range): the selected one, or the worn one (see above).
  int ShownSlot(int p_category) const;

 private:
  engine::GameObject* Panel(int p_category) const;
  void ShowPrice();
  // The buy control is pressable while the money covers the current price.
  void ShowAffordable();
  void ShowPreview(int p_category, int p_slot, bool p_on) const;
  // The slot that tab `p_category` opens on, under the record's `p_owned` flags.
  int OpeningSlot(int p_category, const MemorySystemData::Slots* p_owned) const;

  std::int32_t _currentPrice = 0;
  std::int32_t _currentCategory = 0;
  std::int32_t _currentStoreSlotIndex = 0;
  std::vector<std::int32_t>* _selectedSlots = nullptr;  // the record's, from Init
  std::vector<int> _shownSlots;  // per tab, from Init
};

}  // namespace game
