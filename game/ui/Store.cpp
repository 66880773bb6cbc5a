#include "game/ui/Store.hpp"

#include <cstdio>

#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/session/GameManager.hpp"

namespace game {

std::vector<int> Store::SlotsPerTab() const {
  std::vector<int> slots;
  for (const StoreTabData& tab : catalogue.tabs) slots.push_back(int(tab.slots.size()));
  return slots;
}

bool Store::Valid(int p_category, int p_slot) const {
  return p_category >= 0 && std::size_t(p_category) < catalogue.tabs.size() && p_slot >= 0 &&
         std::size_t(p_slot) < catalogue.tabs[std::size_t(p_category)].slots.size();
}

bool Store::Owned(int p_category, int p_slot) const {
  if (!_tabs || p_category < 0 || std::size_t(p_category) >= _tabs->size()) return false;
  const auto& slots = (*_tabs)[std::size_t(p_category)];
  return slots && p_slot >= 0 && std::size_t(p_slot) < slots->size() &&
         (*slots)[std::size_t(p_slot)];
}

int Store::Price(int p_category, int p_slot) const {
  if (!Valid(p_category, p_slot) || Owned(p_category, p_slot)) return 0;
  return catalogue.tabs[std::size_t(p_category)].slots[std::size_t(p_slot)].price;
}

void Store::ShowPrice() {
  if (!_priceTag) return;
  char text[16];
  std::snprintf(text, sizeof text, "%03d", _currentPrice);
  _priceTag->text = text;
}

void Store::ShowAffordable() {
  if (!_equipStoreSlot) return;
  const GameManager* gm = GameManager::Singleton.get();
  _equipStoreSlot->interactable = gm && gm->data.money >= _currentPrice;
}

void Store::Init(MemorySystemData::Tabs& p_tabs, std::vector<std::int32_t>& p_selectedSlots) {
  _tabs = &p_tabs;
  _selectedSlots = &p_selectedSlots;
  // A save from an older store (fewer skins, fewer tabs) grows to this one's
  // shape, so that every slot shown can be owned, bought and selected.
  MemorySystemData record;
  record.tabs = std::move(p_tabs);
  record.seletectedIndex = std::move(p_selectedSlots);
  if (record.FitToStore(SlotsPerTab()))
    engine::Log::Info("The save record's store arrays were fitted to the store");
  p_tabs = std::move(*record.tabs);
  p_selectedSlots = std::move(*record.seletectedIndex);
  // The buy control starts on tab 0's selected slot, at its price.
  _currentCategory = 0;
  _currentStoreSlotIndex = p_selectedSlots.empty() ? 0 : p_selectedSlots[0];
  if (!Valid(_currentCategory, _currentStoreSlotIndex)) _currentStoreSlotIndex = 0;
  _currentPrice = Price(_currentCategory, _currentStoreSlotIndex);
  ShowPrice();
  if (_storeSlotName && Valid(_currentCategory, _currentStoreSlotIndex))
    _storeSlotName->text = catalogue.tabs[0].slots[std::size_t(_currentStoreSlotIndex)].name;
  ShowAffordable();
}

void Store::SelectStoreSlot(int p_price, const std::string& p_name, int p_categoryIndex,
                            int p_slotIndex) {
  _currentPrice = p_price;
  ShowPrice();
  if (_storeSlotName) _storeSlotName->text = p_name;
  ShowAffordable();
  if (_selectedSlots && p_categoryIndex >= 0 &&
      std::size_t(p_categoryIndex) < _selectedSlots->size())
    (*_selectedSlots)[std::size_t(p_categoryIndex)] = p_slotIndex;
  _currentCategory = p_categoryIndex;
  _currentStoreSlotIndex = p_slotIndex;
}

void Store::BuySelectedStoreSlot() {
  GameManager* gm = GameManager::Singleton.get();
  if (!gm || !gm->BuyItem(_currentPrice, _currentCategory, _currentStoreSlotIndex)) return;
  if (_equipStoreSlot) _equipStoreSlot->interactable = false;
  _currentPrice = 0;
  ShowPrice();
}

}  // namespace game
