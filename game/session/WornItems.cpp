/*
 * Picks the slot worn from a store tab by testing the stored choice against the record's owned
 * flags. Equipping checks nothing, so ownership is tested at each read. A stored slot that is not
 * owned stays stored but is passed over.
 */
#include "game/session/WornItems.hpp"

#include "engine/platform/SettingsStore.hpp"

namespace game {

namespace {

// A missing tab or slot counts as not owned. The sign tests guard the casts, which would turn -1
// into a huge index.
bool Owns(const MemorySystemData& data, int tab, int slot) {
  if (!data.tabs || tab < 0 || std::size_t(tab) >= data.tabs->size()) return false;
  const auto& slots = (*data.tabs)[std::size_t(tab)];
  return slots && slot >= 0 && std::size_t(slot) < slots->size() && (*slots)[std::size_t(slot)];
}

}  // namespace

std::string WornItems::Key(int tab) {
  return "store.worn." + std::to_string(tab);
}

int WornItems::Slot(const MemorySystemData& data, int tab) {
  const std::optional<int> slot = engine::SettingsStore::Shared().GetInt(Key(tab));
  if (slot && Owns(data, tab, *slot)) return *slot;
  return tab == kSkinTab ? data.costumeIndex : 0;
}

void WornItems::Equip(int tab, int slot) {
  engine::SettingsStore::Shared().Set(Key(tab), std::to_string(slot));
}

void WornItems::Unequip(int tab) {
  engine::SettingsStore::Shared().Delete(Key(tab));
}

bool WornItems::OwnProgressSkins(MemorySystemData& data) {
  if (!data.tabs || data.tabs->empty() || !data.tabs->front()) return false;
  MemorySystemData::Slots& skins = *data.tabs->front();
  bool changed = false;
  // With costumeIndex 2 and five skins, slots 0 to 2 become owned.
  for (int s = 0; s <= data.costumeIndex && std::size_t(s) < skins.size(); ++s) {
    if (skins[std::size_t(s)]) continue;
    skins[std::size_t(s)] = true;
    changed = true;
  }
  return changed;
}

}  // namespace game
