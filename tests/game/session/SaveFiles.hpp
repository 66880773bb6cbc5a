// Records and files shared by the save tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/AtomicFile.hpp"
#include "game/session/MemorySystemData.hpp"
#include "game/session/SaveJson.hpp"

namespace game {
// Test failures show records as their JSON.
inline void PrintTo(const MemorySystemData& d, std::ostream* os) {
  *os << SaveToJson(d);
}
}  // namespace game

namespace hexcape::testing {

// A file of the save corpus, written by .NET's BinaryFormatter or damaged.
inline std::string CorpusFile(const std::string& name) {
  return std::string(HEXCAPE_SOURCE_DIR) + "/tests/fuzz/save/" + name;
}
inline std::vector<std::uint8_t> CorpusBytes(const std::string& name) {
  return engine::ReadFileBytes(CorpusFile(name)).value_or(std::vector<std::uint8_t>{});
}

inline game::MemorySystemData FreshRecord() {
  const int slots[] = {4, 2, 5};
  return game::MemorySystemData(3, slots);
}

// The record the interop program writes as "varied".
inline game::MemorySystemData VariedRecord() {
  const int slots[] = {3, 1, 6, 2};
  game::MemorySystemData d(4, slots);
  d.money = 123456;
  d.keys = -7;
  d.level = 12;
  d.levelDisplay = 31;
  d.isNewSession = false;
  d.isNewSave = false;
  d.isHapticsOn = true;
  d.boughtNoAds = true;
  d.costumeIndex = 5;
  d.nextCostumeProgression = 37.25f;
  (*d.tabs)[0]->at(2) = true;
  (*d.tabs)[2]->at(3) = true;
  (*d.tabs)[2]->at(5) = true;
  (*d.tabs)[3]->at(1) = true;
  d.seletectedIndex = {2, 0, 2147483647, -2147483647 - 1};
  return d;
}

}  // namespace hexcape::testing
