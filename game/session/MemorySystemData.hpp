// The save record: all of the player's progress, written whole to save.bin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

namespace game {

class MemorySystemData {
 public:
  using Slots = std::vector<bool>;
  using Tabs = std::vector<std::optional<Slots>>;

  // Limits no store reaches: a file or a JSON record with more tabs (or
  // selections), or a tab with more slots, holds no record.
  static constexpr std::size_t kMaxTabs = 4096;
  static constexpr std::size_t kMaxSlots = 4096;

  // Fields in declaration order, which is also their order in the file (and
  // in kSaveFields below, which every form of the record reads).
  std::int32_t money = 0;
  std::int32_t keys = 0;
  std::int32_t level = 0;         // index in the current list of level settings
  std::int32_t levelDisplay = 1;  // level number shown to the player
  bool isNewSession = true;
  bool isNewSave = true;
  bool isHapticsOn = false;
  bool boughtNoAds = false;
  std::int32_t costumeIndex = 0;
  float nextCostumeProgression = 0;  // points, 0 to 100
  // tabs[t][s]: slot s of store tab t is owned. Absent (or a tab absent)
  // only in a file written so.
  std::optional<Tabs> tabs;
  // seletectedIndex[t]: the selected slot of store tab t.
  std::optional<std::vector<std::int32_t>> seletectedIndex;

  // A fresh record for a store of `p_numberOfTabs` tabs with the given slot
  // counts: the first slot of every tab owned and selected. A tab without
  // slots (or without a count) stays empty, with one error line.
  MemorySystemData(int p_numberOfTabs, std::span<const int> p_contentSlotsPerTab);
  // Scalars at their fresh values, both arrays absent: what a file that
  // lacks the members decodes to.
  MemorySystemData() = default;

  // Fits the stored arrays to the store's shape: a slot keeps its flag if it
  // still exists, the first slot of every tab is owned, tabs added to the
  // store start fresh, and each selection lies on an existing slot: one
  // outside its tab is clamped into it, or goes to the first slot if that
  // one is not owned; one on a locked slot stays (the player looked at it
  // last). Returns true if anything changed.
  bool FitToStore(std::span<const int> p_contentSlotsPerTab);

  // No array is past kMaxTabs or kMaxSlots.
  bool WithinLimits() const;

  bool operator==(const MemorySystemData&) const = default;
};

// One field of the record: its name, which is both its member name in the
// file and its key in the JSON form, and where the record keeps it.
template <class T>
struct SaveField {
  std::string_view name;
  T MemorySystemData::*member;
};
template <class T>
SaveField(std::string_view, T MemorySystemData::*) -> SaveField<T>;

// Every field in file order, read by the file codec, the writer's direct
// layout and the JSON form. Each of them handles a field by its C++ type, so
// a field of a type they know is one line here.
inline constexpr std::tuple kSaveFields{
    SaveField{"money", &MemorySystemData::money},
    SaveField{"keys", &MemorySystemData::keys},
    SaveField{"level", &MemorySystemData::level},
    SaveField{"levelDisplay", &MemorySystemData::levelDisplay},
    SaveField{"isNewSession", &MemorySystemData::isNewSession},
    SaveField{"isNewSave", &MemorySystemData::isNewSave},
    SaveField{"isHapticsOn", &MemorySystemData::isHapticsOn},
    SaveField{"boughtNoAds", &MemorySystemData::boughtNoAds},
    SaveField{"costumeIndex", &MemorySystemData::costumeIndex},
    SaveField{"nextCostumeProgression", &MemorySystemData::nextCostumeProgression},
    SaveField{"tabs", &MemorySystemData::tabs},
    SaveField{"seletectedIndex", &MemorySystemData::seletectedIndex},
};
inline constexpr std::size_t kSaveFieldCount = std::tuple_size_v<decltype(kSaveFields)>;

// Calls fn(field) for every field of kSaveFields, in order.
template <class Fn>
constexpr void ForEachSaveField(Fn&& fn) {
  std::apply([&](const auto&... field) { (fn(field), ...); }, kSaveFields);
}

}  // namespace game
