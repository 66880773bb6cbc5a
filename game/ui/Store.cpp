/*
 * Keeps three things in step as the player browses and buys: the save record's selected slots, the
 * look and price of the slot buttons, and the visible preview. Init must run first, since it
 * stores the pointer to the record's array and fills the list of shown slots that selection later
 * writes to. A pressed slot button then calls in with its own price and position, which become the
 * current price, category and slot that a purchase acts on. Lookups go by child position, so
 * panels, slots and previews must keep the same order.
 */
#include "game/ui/Store.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/WornItems.hpp"
#include "game/ui/StoreScreen.hpp"
#include "game/ui/StoreSlot.hpp"

namespace game {

namespace {

// Accepts a null parent so that lookups can be nested: a bad tab gives null, and so does any slot
// asked of it.
engine::GameObject* ChildAt(const engine::GameObject* o, int index) {
  if (!o || index < 0 || index >= o->transform().childCount()) return nullptr;
  return &o->transform().GetChild(index).gameObject();
}

}  // namespace

engine::GameObject* Store::Panel(int p_category) const {
  return ChildAt(_tabsContent.get(), p_category);
}

int Store::NumberOfTabs() const {
  const engine::GameObject* content = _tabsContent.get();
  return content ? content->transform().childCount() : 0;
}

std::vector<int> Store::SlotsPerTab() const {
  std::vector<int> slots;
  for (int t = 0; t < NumberOfTabs(); ++t) {
    int count = 0;
    for (const engine::Transform* child : Panel(t)->transform().children())
      if (child->gameObject().GetComponent<StoreSlot>()) ++count;
    slots.push_back(count);
  }
  return slots;
}

StoreSlot* Store::Slot(int p_category, int p_slot) const {
  engine::GameObject* slot = ChildAt(Panel(p_category), p_slot);
  return slot ? slot->GetComponent<StoreSlot>() : nullptr;
}

engine::GameObject* Store::Preview(int p_category, int p_slot) const {
  return ChildAt(ChildAt(_storeSlotDisplay.get(), p_category), p_slot);
}

int Store::SelectedSlot(int p_category) const {
  if (!_selectedSlots || p_category < 0 || std::size_t(p_category) >= _selectedSlots->size())
    return -1;
  return (*_selectedSlots)[std::size_t(p_category)];
}

int Store::ShownSlot(int p_category) const {
  if (p_category < 0 || std::size_t(p_category) >= _shownSlots.size()) return -1;
  return _shownSlots[std::size_t(p_category)];
}

// The saved selection wins only if its slot exists and is owned; otherwise the worn slot is used,
// or slot 0 if the worn one has no button. With selection 4 not owned and slot 2 worn, the tab
// opens on 2. Null flags count as nothing owned.
int Store::OpeningSlot(int p_category, const MemorySystemData::Slots* p_owned) const {
  auto owned = [p_owned](int s) {
    return p_owned && s >= 0 && std::size_t(s) < p_owned->size() && (*p_owned)[std::size_t(s)];
  };
  const int selected = SelectedSlot(p_category);
  if (Slot(p_category, selected) && owned(selected)) return selected;
  const GameManager* gm = GameManager::Singleton.get();
  const int worn = gm ? WornItems::Slot(gm->data, p_category) : 0;
  return Slot(p_category, worn) ? worn : 0;
}

void Store::ShowPreview(int p_category, int p_slot, bool p_on) const {
  if (engine::GameObject* preview = Preview(p_category, p_slot)) preview->SetActive(p_on);
}

void Store::ShowPrice() {
  if (!_priceTag) return;
  char text[16];
  // Pads to three digits, so 50 reads 050 while 1200 stays whole; the buffer fits any 32-bit int.
  std::snprintf(text, sizeof text, "%03d", _currentPrice);
  _priceTag->text = text;
}

void Store::ShowAffordable() {
  if (!_equipStoreSlot) return;
  const GameManager* gm = GameManager::Singleton.get();
  _equipStoreSlot->interactable = gm && gm->data.money >= _currentPrice;
}

void Store::Init(MemorySystemData::Tabs& p_tabs, std::vector<std::int32_t>& p_selectedSlots) {
  _selectedSlots = &p_selectedSlots;
  _shownSlots.clear();
  for (int t = 0; t < int(p_tabs.size()); ++t) {
    engine::GameObject* panel = Panel(t);
    // Tabs from the first missing panel on get no entry, so ShownSlot gives -1 for them.
    if (!panel) break;
    const auto& owned = p_tabs[std::size_t(t)];
    const int shown = _shownSlots.emplace_back(OpeningSlot(t, owned ? &*owned : nullptr));
    for (int s = 0; s < panel->transform().childCount(); ++s) {
      StoreSlot* slot = Slot(t, s);
      if (!slot) continue;
      // Ownership is applied first because it zeroes the slot's price, which is read after the
      // loop for the current slot.
      if (owned && std::size_t(s) < owned->size() && (*owned)[std::size_t(s)]) slot->EnableSlot();
      if (s != shown) continue;
      slot->SetSelected();
      if (t != 0) continue;
      if (_storeSlotName) _storeSlotName->text = slot->gameObject().name();
      ShowPreview(0, s, true);
    }
    panel->SetActive(t == 0);
  }
  // The buy control starts on the slot tab 0 shows, at its price.
  _currentCategory = 0;
  _currentStoreSlotIndex = std::max(ShownSlot(0), 0);
  const StoreSlot* current = Slot(_currentCategory, _currentStoreSlotIndex);
  _currentPrice = current ? current->price() : 0;
  ShowPrice();
  ShowAffordable();
}

void Store::SelectStoreSlot(int p_price, const std::string& p_name, int p_categoryIndex,
                            int p_slotIndex) {
  _currentPrice = p_price;
  ShowPrice();
  if (_storeSlotName) _storeSlotName->text = p_name;
  ShowAffordable();
  // Must run before the shown slot is overwritten, or the old button would keep its selected look.
  if (StoreSlot* previous = Slot(p_categoryIndex, ShownSlot(p_categoryIndex)))
    previous->DiselectSlot();
  // These still hold the old category and slot, so the preview hidden is the last one shown, even
  // if it was in another tab.
  ShowPreview(_currentCategory, _currentStoreSlotIndex, false);
  const auto tab = std::size_t(p_categoryIndex);
  if (p_categoryIndex >= 0 && _selectedSlots && tab < _selectedSlots->size())
    (*_selectedSlots)[tab] = p_slotIndex;
  if (p_categoryIndex >= 0 && tab < _shownSlots.size()) _shownSlots[tab] = p_slotIndex;
  _currentCategory = p_categoryIndex;
  _currentStoreSlotIndex = p_slotIndex;
  ShowPreview(p_categoryIndex, p_slotIndex, true);
}

bool Store::TookBackKey() const {
  const StoreScreen* screen = GetComponent<StoreScreen>();
  return screen && screen->TookBackKey();
}

void Store::BuySelectedStoreSlot() {
  GameManager* gm = GameManager::Singleton.get();
  // An owned slot comes here with price 0, so equipping takes the same path as buying; if BuyItem
  // refuses, nothing here changes.
  if (!gm || !gm->BuyItem(_currentPrice, _currentCategory, _currentStoreSlotIndex)) return;
  if (_equipStoreSlot) _equipStoreSlot->interactable = false;
  _currentPrice = 0;
  ShowPrice();
  if (StoreSlot* slot = Slot(_currentCategory, _currentStoreSlotIndex)) slot->EnableSlot();
  WornItems::Equip(_currentCategory, _currentStoreSlotIndex);
}

}  // namespace game
