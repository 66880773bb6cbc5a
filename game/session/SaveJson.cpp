#include "game/session/SaveJson.hpp"

#include <fmt/format.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/core/DataReader.hpp"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A value as an error line shows it: its JSON, cut short when long.
std::string Got(const Json& j) {
  std::string s = j.dump();
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// Each type of field as JSON, and back: numbers and flags as themselves, an
// array as a JSON array of its elements, or null for none.
Json ToJson(std::int32_t v) {
  return v;
}
Json ToJson(bool v) {
  return v;
}
// A float that is not finite, which JSON numbers cannot hold, is a text:
// "Infinity", "-Infinity", "NaN" for .NET's float.NaN, and "NaN(0xBITS)" for
// any other NaN, so that its bits come back.
constexpr std::uint32_t kNetNaN = 0xFFC00000;
constexpr std::string_view kNaNBits = "NaN(0x";

// A finite float as its shortest text, so that 0.1f prints as 0.1.
Json ToJson(float v) {
  if (std::isfinite(v)) return std::stod(fmt::format("{}", v));
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  const auto bits = std::bit_cast<std::uint32_t>(v);
  return bits == kNetNaN ? std::string("NaN") : fmt::format("{}{:08X})", kNaNBits, bits);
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
  throw BadField(fmt::format("field {}: expected a 32-bit integer, got {}", field, Got(j)));
}

void FromJson(const Json& j, const std::string& field, bool& out) {
  if (!j.is_boolean())
    throw BadField(fmt::format("field {}: expected true or false, got {}", field, Got(j)));
  out = j.get<bool>();
}

// A JSON number as a float. The number arrives as a double; read as a float,
// the double's shortest text gives back every float print wrote (checked
// over all of them), where casting the double rounds twice and may not
// (7.038531e-26 comes back one bit off). Magnitudes below the least float
// become a zero of their sign; none beyond the largest.
std::optional<float> NearestFloat(const Json& j) {
  const std::string text = j.is_number_float() ? fmt::format("{}", j.get<double>()) : j.dump();
  float v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc() && end == text.data() + text.size()) return v;
  const double wide = j.get<double>();
  if (ec == std::errc::result_out_of_range && std::abs(wide) < 1) return std::copysign(0.0f, wide);
  return std::nullopt;
}

// A float that is not finite, from its text.
std::optional<float> NonFiniteFloat(const std::string& s) {
  if (s == "Infinity") return std::numeric_limits<float>::infinity();
  if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
  if (s == "NaN") return std::bit_cast<float>(kNetNaN);
  if (s.size() != kNaNBits.size() + 9 || !s.starts_with(kNaNBits) || s.back() != ')')
    return std::nullopt;
  std::uint32_t bits = 0;
  const char* digits = s.data() + kNaNBits.size();
  const auto [end, ec] = std::from_chars(digits, digits + 8, bits, 16);
  const float v = std::bit_cast<float>(bits);
  if (ec != std::errc() || end != digits + 8 || !std::isnan(v)) return std::nullopt;
  return v;
}

void FromJson(const Json& j, const std::string& field, float& out) {
  const std::optional<float> v = j.is_number()   ? NearestFloat(j)
                                 : j.is_string() ? NonFiniteFloat(j.get<std::string>())
                                                 : std::nullopt;
  if (v) {
    out = *v;
    return;
  }
  throw BadField(fmt::format(
      "field {}: expected a number within the range of a 32-bit float, or \"Infinity\", "
      "\"-Infinity\" or \"NaN\", got {}",
      field, Got(j)));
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
// The most elements an array of T holds: slots in a tab, tabs or selections
// in the record.
template <class T>
constexpr std::size_t kMaxElements = MemorySystemData::kMaxTabs;
template <>
constexpr std::size_t kMaxElements<bool> = MemorySystemData::kMaxSlots;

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
  if (j.size() > kMaxElements<T>) {
    throw BadField(fmt::format("field {}: expected at most {} {}, got {}", field, kMaxElements<T>,
                               kElements<T>, j.size()));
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
  std::string parseError;
  const std::optional<Json> parsed = engine::ParseJson<Json>(text, parseError);
  if (!parsed) {
    error = "not valid JSON: " + parseError;
    return false;
  }
  const Json& j = *parsed;
  try {
    if (!j.is_object())
      throw BadField("expected one JSON object with the fields of the save record");
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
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
      FromJson(j.at(name), name, d.*field.member);
    });
    out = std::move(d);
    return true;
  } catch (const BadField& e) {
    error = e.what();
    return false;
  }
}

}  // namespace game
