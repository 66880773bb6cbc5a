#include "game/session/SaveJson.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace game {

namespace {

using Json = nlohmann::ordered_json;

struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr const char* kFields[] = {
    "money",     "keys",           "level",       "levelDisplay", "isNewSession",
    "isNewSave", "isHapticsOn",    "boughtNoAds", "costumeIndex", "nextCostumeProgression",
    "tabs",      "seletectedIndex"};

std::int32_t Int(const Json& j, const std::string& field) {
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v >= std::numeric_limits<std::int32_t>::min() &&
        v <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(v);
    }
  } else if (j.is_number_unsigned() &&
             j.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()) {
    return static_cast<std::int32_t>(j.get<std::uint64_t>());
  }
  throw BadField(fmt::format("field {}: expected a 32-bit integer, got {}", field, j.dump()));
}

bool Bool(const Json& j, const std::string& field) {
  if (!j.is_boolean())
    throw BadField(fmt::format("field {}: expected true or false, got {}", field, j.dump()));
  return j.get<bool>();
}

float Float(const Json& j, const std::string& field) {
  if (j.is_number()) {
    const double v = j.get<double>();
    if (std::abs(v) <= std::numeric_limits<float>::max()) return static_cast<float>(v);
  }
  throw BadField(fmt::format(
      "field {}: expected a number within the range of a 32-bit float, got {}", field, j.dump()));
}

}  // namespace

std::string SaveToJson(const MemorySystemData& d) {
  Json j;
  j["money"] = d.money;
  j["keys"] = d.keys;
  j["level"] = d.level;
  j["levelDisplay"] = d.levelDisplay;
  j["isNewSession"] = d.isNewSession;
  j["isNewSave"] = d.isNewSave;
  j["isHapticsOn"] = d.isHapticsOn;
  j["boughtNoAds"] = d.boughtNoAds;
  j["costumeIndex"] = d.costumeIndex;
  // The float's shortest text, so that 0.1f prints as 0.1.
  const float f = d.nextCostumeProgression;
  j["nextCostumeProgression"] =
      std::isfinite(f) ? Json(std::stod(fmt::format("{}", f))) : Json(nullptr);
  if (d.tabs) {
    Json tabs = Json::array();
    for (const auto& tab : *d.tabs) {
      if (!tab) {
        tabs.push_back(nullptr);
        continue;
      }
      Json slots = Json::array();
      for (bool owned : *tab) slots.push_back(owned);
      tabs.push_back(std::move(slots));
    }
    j["tabs"] = std::move(tabs);
  } else {
    j["tabs"] = nullptr;
  }
  j["seletectedIndex"] = d.seletectedIndex ? Json(*d.seletectedIndex) : Json(nullptr);
  return j.dump();
}

bool SaveFromJson(const std::string& text, MemorySystemData& out, std::string& error) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = fmt::format("not valid JSON: {}", e.what());
    return false;
  }
  try {
    if (!j.is_object())
      throw BadField("expected one JSON object with the fields of the save record");
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      for (const char* f : kFields) known = known || key == f;
      if (!known) throw BadField(fmt::format("field {}: not a field of the save record", key));
    }
    for (const char* f : kFields) {
      if (!j.contains(f)) throw BadField(fmt::format("field {}: missing", f));
    }
    MemorySystemData d;
    d.money = Int(j["money"], "money");
    d.keys = Int(j["keys"], "keys");
    d.level = Int(j["level"], "level");
    d.levelDisplay = Int(j["levelDisplay"], "levelDisplay");
    d.isNewSession = Bool(j["isNewSession"], "isNewSession");
    d.isNewSave = Bool(j["isNewSave"], "isNewSave");
    d.isHapticsOn = Bool(j["isHapticsOn"], "isHapticsOn");
    d.boughtNoAds = Bool(j["boughtNoAds"], "boughtNoAds");
    d.costumeIndex = Int(j["costumeIndex"], "costumeIndex");
    d.nextCostumeProgression = Float(j["nextCostumeProgression"], "nextCostumeProgression");

    const Json& tabs = j["tabs"];
    if (!tabs.is_null()) {
      if (!tabs.is_array())
        throw BadField("field tabs: expected an array of arrays of booleans, or null");
      MemorySystemData::Tabs t;
      for (std::size_t i = 0; i < tabs.size(); ++i) {
        const Json& tab = tabs[i];
        if (tab.is_null()) {
          t.emplace_back();
          continue;
        }
        const std::string name = fmt::format("tabs[{}]", i);
        if (!tab.is_array())
          throw BadField(fmt::format("field {}: expected an array of booleans, or null", name));
        MemorySystemData::Slots slots;
        for (std::size_t s = 0; s < tab.size(); ++s)
          slots.push_back(Bool(tab[s], fmt::format("{}[{}]", name, s)));
        t.emplace_back(std::move(slots));
      }
      d.tabs = std::move(t);
    }
    const Json& selected = j["seletectedIndex"];
    if (!selected.is_null()) {
      if (!selected.is_array())
        throw BadField("field seletectedIndex: expected an array of integers, or null");
      std::vector<std::int32_t> v;
      for (std::size_t i = 0; i < selected.size(); ++i) {
        v.push_back(Int(selected[i], fmt::format("seletectedIndex[{}]", i)));
      }
      d.seletectedIndex = std::move(v);
    }
    out = std::move(d);
    return true;
  } catch (const BadField& e) {
    error = e.what();
    return false;
  }
}

}  // namespace game
