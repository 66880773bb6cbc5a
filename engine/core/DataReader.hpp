// Reading designer data files. A DataFile parses one JSON file; a DataReader
// walks it and throws DataError naming the file, the field path (such as
// "states[2].transitions[0].to") and what was expected. The error's message
// is the one line the game logs.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class DataError : public std::runtime_error {
 public:
  // "file: field 'f': expected e<detail>", or "file: expected e<detail>" for
  // the top level; detail is such as ", got 3" or ", but it is missing".
  DataError(std::string file, std::string field, std::string expected, std::string detail = {});
  // "file: problem" for a file that cannot be used at all.
  static DataError File(std::string file, std::string problem);

  const std::string& file() const { return file_; }
  const std::string& field() const { return field_; }
  const std::string& expected() const { return expected_; }

 private:
  DataError(std::string file, std::string message);
  std::string file_, field_, expected_;
};

// Accepted colour forms, combined with |.
enum ColourForm : unsigned {
  kColourHex = 1,       // "#rrggbb"
  kColourHexAlpha = 2,  // "#rrggbbaa"
  kColourList = 4,      // [r, g, b] or [r, g, b, a], each 0..1
};

// One value of a file at a path; may be missing (a field not present). Valid
// while its DataFile lives where it is (not moved).
class DataReader {
 public:
  DataReader(const nlohmann::json* value, const std::string* file, std::string path)
      : v_(value), file_(file), path_(std::move(path)) {}

  bool missing() const { return v_ == nullptr; }
  const std::string& path() const { return path_; }
  const nlohmann::json& json() const;  // fails when missing
  // The object holds `key` (false when this is not an object).
  bool Has(const char* key) const;

  // Field `key` of this object (which must be one); missing if absent.
  DataReader operator[](std::string_view key) const;
  // Item `index` of this list; missing if out of range.
  DataReader operator[](std::size_t index) const;

  // The value must be an object; returns itself.
  const DataReader& Object(std::string_view expected = "an object") const;
  // The object holds no field outside `names`.
  void OnlyFields(std::initializer_list<const char*> names) const;
  // Field name and value of each entry of this object.
  std::vector<std::pair<std::string, DataReader>> Entries(
      std::string_view expected = "an object") const;
  // The items of this list, which must hold at least minCount.
  std::vector<DataReader> Items(std::size_t minCount = 0, std::string_view expected = {}) const;

  std::string Text(std::string_view expected = "a non-empty text", bool allowEmpty = false) const;
  bool Bool(std::string_view expected = "true or false") const;
  // A finite number from min to max; `expected` defaults to a wording of the range.
  float Number(float min = -std::numeric_limits<float>::infinity(),
               float max = std::numeric_limits<float>::infinity(),
               std::string_view expected = {}) const;
  // A finite number above 0 (and within float range).
  float Positive(std::string_view expected = "a number greater than 0") const;
  // A whole number (written without a fraction) from min to max.
  int Int(long long min = std::numeric_limits<int>::min(),
          long long max = std::numeric_limits<int>::max(), std::string_view expected = {}) const;
  // [x, y] / [x, y, z] of finite numbers.
  Vec2 Vector2(std::string_view expected = "a list of two numbers") const;
  Vec3 Vector3(std::string_view expected = "a list of three numbers") const;
  // A box's size: [x, y, z], each a finite number above 0.
  Vec3 BoxSize(std::string_view expected = "three sizes greater than 0") const;
  // A colour in one of the `forms`; alpha is 1 when not given.
  Vec4 Colour(unsigned forms = kColourHex,
              std::string_view expected = "a colour \"#rrggbb\"") const;
  // The index of the text in `names`; the error lists them.
  std::size_t Choice(std::initializer_list<std::string_view> names) const;
  template <class E>
  E Enum(std::initializer_list<std::pair<std::string_view, E>> names) const;

  // Fails unless ok.
  void Check(bool ok, std::string_view expected) const {
    if (!ok) Fail(expected);
  }
  // Throws the error for this value: what it got, or that it is missing.
  [[noreturn]] void Fail(std::string_view expected) const;

 private:
  [[noreturn]] void FailEnum(const std::vector<std::string_view>& names) const;
  std::string Join(std::string_view key) const;

  const nlohmann::json* v_;
  const std::string* file_;
  std::string path_;
};

// JSON nested deeper than this is refused before a tree is built: nlohmann
// copies and prints trees recursively, so a deeper one could overflow the
// stack.
inline constexpr int kMaxJsonDepth = 64;

// Parses JSON `text` into a Json (nlohmann::json or ordered_json). For text
// that is not valid JSON or is nested deeper than kMaxJsonDepth, returns none
// and sets `error` to one line (nlohmann's message with long tokens cut
// short).
template <class Json>
std::optional<Json> ParseJson(std::string_view text, std::string& error);

// A parsed data file. Open and Parse throw DataError for a file that cannot be
// read or is not valid JSON (nested at most kMaxJsonDepth deep).
class DataFile {
 public:
  static DataFile Open(const std::string& path);
  static DataFile Parse(std::string_view text, std::string source);
  DataFile(const DataFile&) = delete;
  DataFile(DataFile&&) = default;

  const std::string& file() const { return file_; }
  // The top-level value, which must be an object.
  DataReader Root(std::string_view expected = "a JSON object at the top level") const;

 private:
  DataFile(std::string file, nlohmann::json root)
      : file_(std::move(file)), root_(std::move(root)) {}
  std::string file_;
  nlohmann::json root_;
};

// Logs the error's line.
void LogDataError(const DataError& e);

// Runs read(); after a DataError, logs its line and returns an empty result.
template <class F>
auto ReadOrLog(F&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const DataError& e) {
    LogDataError(e);
    return {};
  }
}

namespace json_detail {
struct TooDeep {};
// nlohmann's message for `e`, with any quoted token longer than a few dozen
// characters cut short.
std::string ErrorLine(const nlohmann::json::exception& e);
std::string TooDeepLine();
}  // namespace json_detail

template <class Json>
std::optional<Json> ParseJson(std::string_view text, std::string& error) {
  using Event = nlohmann::json::parse_event_t;
  try {
    // The callback sees each object and array open, with the number of those
    // around it.
    return Json::parse(text, [](int depth, Event event, Json&) {
      if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxJsonDepth)
        throw json_detail::TooDeep{};
      return true;
    });
  } catch (const nlohmann::json::exception& e) {
    error = json_detail::ErrorLine(e);
  } catch (const json_detail::TooDeep&) {
    error = json_detail::TooDeepLine();
  }
  return std::nullopt;
}

template <class E>
E DataReader::Enum(std::initializer_list<std::pair<std::string_view, E>> names) const {
  std::vector<std::string_view> all;
  const bool isText = v_ && v_->is_string();
  for (const auto& [name, value] : names) {
    if (isText && name == v_->get_ref<const std::string&>()) return value;
    all.push_back(name);
  }
  FailEnum(all);
}

}  // namespace engine
