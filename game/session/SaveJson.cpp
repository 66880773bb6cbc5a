#include "game/session/SaveJson.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

namespace game {

namespace {

using Json = nlohmann::ordered_json;

struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Each type of field as JSON, and back: numbers and flags as themselves, an
// array as a JSON array of its elements, or null for none.
Json ToJson(std::int32_t v) {
  return v;
}
Json ToJson(bool v) {
  return v;
}
// The float's shortest text, so that 0.1f prints as 0.1.
Json ToJson(float v) {
  return std::isfinite(v) ? Json(std::stod(fmt::format("{}", v))) : Json(nullptr);
}
template <class T>
Json ToJson(const std::optional<std::vector<T>>& array) {
  if (!array) return nullptr;
  Json j = Json::array();
  for (const T& element : *array) j.push_back(ToJson(element));
  return j;
}

void FromJson(const Json& j, const std::string& field, std::int32_t& out) {
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v >= std::numeric_limits<std::int32_t>::min() &&
        v <= std::numeric_limits<std::int32_t>::max()) {
      out = static_cast<std::int32_t>(v);
      return;
    }
  } else if (j.is_number_unsigned() &&
             j.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()) {
    out = static_cast<std::int32_t>(j.get<std::uint64_t>());
    return;
  }
  throw BadField(fmt::format("field {}: expected a 32-bit integer, got {}", field, j.dump()));
}

void FromJson(const Json& j, const std::string& field, bool& out) {
  if (!j.is_boolean())
    throw BadField(fmt::format("field {}: expected true or false, got {}", field, j.dump()));
  out = j.get<bool>();
}

void FromJson(const Json& j, const std::string& field, float& out) {
  if (j.is_number()) {
    const double v = j.get<double>();
    if (std::abs(v) <= std::numeric_limits<float>::max()) {
      out = static_cast<float>(v);
      return;
    }
  }
  throw BadField(fmt::format(
      "field {}: expected a number within the range of a 32-bit float, got {}", field, j.dump()));
}

// What an array of T holds, as errors say.
template <class T>
constexpr const char* kElements = nullptr;
template <>
constexpr const char* kElements<bool> = "booleans";
template <>
constexpr const char* kElements<std::int32_t> = "integers";
template <>
constexpr const char* kElements<std::optional<MemorySystemData::Slots>> = "arrays of booleans";

// Element i of an array is the field "name[i]" in errors.
template <class T>
void FromJson(const Json& j, const std::string& field, std::optional<std::vector<T>>& out) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (!j.is_array()) {
    throw BadField(fmt::format("field {}: expected an array of {}, or null", field, kElements<T>));
  }
  out.emplace();
  out->reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    T element{};
    FromJson(j[i], fmt::format("{}[{}]", field, i), element);
    out->push_back(std::move(element));
  }
}

}  // namespace

std::string SaveToJson(const MemorySystemData& d) {
  Json j;
  ForEachSaveField([&](const auto& field) { j[field.name] = ToJson(d.*field.member); });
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
      ForEachSaveField([&](const auto& field) { known = known || key == field.name; });
      if (!known) throw BadField(fmt::format("field {}: not a field of the save record", key));
    }
    ForEachSaveField([&](const auto& field) {
      if (!j.contains(field.name)) throw BadField(fmt::format("field {}: missing", field.name));
    });
    MemorySystemData d;
    ForEachSaveField([&](const auto& field) {
      const std::string name(field.name);
      FromJson(j[name], name, d.*field.member);
    });
    out = std::move(d);
    return true;
  } catch (const BadField& e) {
    error = e.what();
    return false;
  }
}

}  // namespace game
