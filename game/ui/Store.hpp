// Store: the skin store's selection, price and buying, over its catalogue
// (tabs of slots, each a name and a price; designer data, store.json). The
// ownership and the selected slot of each tab are the save record's own
// arrays, kept by reference from Init on (which fits them to the
// catalogue's shape: a save from a smaller store grows). The widgets (the buy control, the
// price tag, the slot's name) are optional until the store's screen exists.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.hpp"
#include "game/data/StoreData.hpp"
#include "game/session/SessionViews.hpp"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace game {

class Store : public SessionStore {
 public:
  // Designer: the catalogue and the widgets.
  StoreData catalogue;
  engine::Ref<engine::Button> _equipStoreSlot;
  engine::Ref<engine::Label> _priceTag;  // format "000"
  engine::Ref<engine::Label> _storeSlotName;

  int NumberOfTabs() const override { return int(catalogue.tabs.size()); }
  std::vector<int> SlotsPerTab() const override;
  void Init(MemorySystemData::Tabs& p_tabs, std::vector<std::int32_t>& p_selectedSlots) override;
  void SelectStoreSlot(int p_price, const std::string& p_name, int p_categoryIndex,
                       int p_slotIndex);
  void BuySelectedStoreSlot();

  // The slot's price: 0 once owned.
  int Price(int p_category, int p_slot) const;
  bool Owned(int p_category, int p_slot) const;
  int currentPrice() const { return _currentPrice; }
  int currentCategory() const { return _currentCategory; }
  int currentStoreSlotIndex() const { return _currentStoreSlotIndex; }

 private:
  void ShowPrice();
  // The buy control is pressable while the money covers the current price.
  void ShowAffordable();
  bool Valid(int p_category, int p_slot) const;

  int _currentPrice = 0;
  int _currentCategory = 0;
  int _currentStoreSlotIndex = 0;
  MemorySystemData::Tabs* _tabs = nullptr;              // the record's, from Init
  std::vector<std::int32_t>* _selectedSlots = nullptr;  // the record's, from Init
};

}  // namespace game
