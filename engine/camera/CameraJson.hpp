// Internal: reading the camera assets. A Reader walks a JSON value and
// throws AssetError naming the field that is wrong; Load turns that into
// one error line.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"

namespace engine::camera_json {

struct AssetError {
  std::string field;
  std::string expected;
};

class Reader {
 public:
  Reader(const nlohmann::json& value, std::string path) : v_(value), path_(std::move(path)) {}
  const nlohmann::json& value() const { return v_; }
  bool Has(const char* key) const { return v_.is_object() && v_.contains(key); }
  Reader Field(const char* key) const;  // must exist
  Reader Item(std::size_t index) const;
  std::size_t ListSize() const;  // must be a list
  void ExpectObject() const;
  std::string Text() const;       // non-empty
  float Number(float min) const;  // finite, >= min
  Vec3 Vector(float min) const;   // [x, y, z], each >= min
  [[noreturn]] void Fail(std::string expected) const;

 private:
  const nlohmann::json& v_;
  std::string path_;
};

// Parses `json` and runs `build`; nullptr and one error line on failure.
template <class T>
std::shared_ptr<const T> Parse(std::string_view json, const std::string& source,
                               const std::function<void(const Reader&, T&)>& build);
// Reads the whole file; false after one error line.
bool ReadFile(const std::string& path, std::string& text, std::string_view what);
void Report(const std::string& source, const AssetError& e);

template <class T>
std::shared_ptr<const T> Parse(std::string_view json, const std::string& source,
                               const std::function<void(const Reader&, T&)>& build) {
  const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
  if (root.is_discarded()) {
    Report(source, {"(file)", "valid JSON"});
    return nullptr;
  }
  auto out = std::make_shared<T>();
  try {
    Reader r(root, "");
    r.ExpectObject();
    build(r, *out);
  } catch (const AssetError& e) {
    Report(source, e);
    return nullptr;
  }
  return out;
}

}  // namespace engine::camera_json
