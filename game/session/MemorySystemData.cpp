/*
 * Builds the store part of a save record and keeps it in step with the store's shape. The
 * constructor makes fresh arrays, FitToStore reshapes loaded ones in place, and WithinLimits
 * checks their sizes. After the first two, both arrays are present with one entry per tab.
 */
#include "game/session/MemorySystemData.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace game {

MemorySystemData::MemorySystemData(int p_numberOfTabs, std::span<const int> p_contentSlotsPerTab) {
  const auto count = static_cast<std::size_t>(std::max(p_numberOfTabs, 0));
  tabs.emplace(count);
  seletectedIndex.emplace(count, 0);
  bool emptyTab = false;
  for (std::size_t t = 0; t < count; ++t) {
    // A tab beyond the given counts gets 0 slots, and a negative count is also taken as 0.
    const int slots = t < p_contentSlotsPerTab.size() ? p_contentSlotsPerTab[t] : 0;
    Slots& tab = (*tabs)[t].emplace(static_cast<std::size_t>(std::max(slots, 0)), false);
    if (tab.empty()) {
      emptyTab = true;
      continue;
    }
    tab[0] = true;
  }
  if (emptyTab)
    engine::Log::Error(
        "Every store tab needs at least one slot: the first slot of each tab is owned");
}

bool MemorySystemData::FitToStore(std::span<const int> p_contentSlotsPerTab) {
  // Compared with the result at the end, so creating an absent array counts as a change too.
  const MemorySystemData before = *this;
  const std::size_t count = p_contentSlotsPerTab.size();
  if (!tabs) tabs.emplace();
  if (!seletectedIndex) seletectedIndex.emplace();
  tabs->resize(count);
  seletectedIndex->resize(count, 0);
  for (std::size_t t = 0; t < count; ++t) {
    const auto slots = static_cast<std::size_t>(std::max(p_contentSlotsPerTab[t], 0));
    Slots& tab = (*tabs)[t] ? *(*tabs)[t] : (*tabs)[t].emplace();
    tab.resize(slots, false);
    std::int32_t& selected = (*seletectedIndex)[t];
    // Leaves before tab[0], which does not exist in an empty tab.
    if (slots == 0) {
      selected = 0;
      continue;
    }
    tab[0] = true;
    // A selection on a locked slot stays (the store opens on the slot worn);
    // one past the tab comes back into it, onto an owned slot.
    const auto last = static_cast<std::int32_t>(slots - 1);
    if (selected >= 0 && selected <= last) continue;
    // With 4 slots, a selection of 7 becomes 3, then 0 if slot 3 is not owned.
    selected = std::clamp<std::int32_t>(selected, 0, last);
    if (!tab[static_cast<std::size_t>(selected)]) selected = 0;
  }
  return !(*this == before);
}

bool MemorySystemData::WithinLimits() const {
  // Absent arrays and absent tabs count as within the limits.
  if (seletectedIndex && seletectedIndex->size() > kMaxTabs) return false;
  if (!tabs) return true;
  return tabs->size() <= kMaxTabs && std::all_of(tabs->begin(), tabs->end(), [](const auto& tab) {
           return !tab || tab->size() <= kMaxSlots;
         });
}

}  // namespace game
