/*
 * Turns JSON values into checked text, numbers and vectors for the camera assets. Field and Item
 * step down to a child and extend the path on the way; the getters check a value before converting
 * it and end in Fail, whose AssetError carries that path to Report for the log.
 */
#include "engine/camera/CameraJson.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"

namespace engine::camera_json {

Reader Reader::Field(const char* key) const {
  ExpectObject();
  auto it = v_.find(key);
  // At path "lens", key "size" gives "lens.size"; at the top level it is just "size".
  const std::string path = path_.empty() ? key : path_ + "." + key;
  if (it == v_.end()) throw AssetError{path, "a value (missing)"};
  return Reader(*it, path);
}

// The index must be below the list's size: at() throws nlohmann's own exception, not an
// AssetError. Vector checks the size first for this reason.
Reader Reader::Item(std::size_t index) const {
  return Reader(v_.at(index), path_ + "[" + std::to_string(index) + "]");
}

std::size_t Reader::ListSize() const {
  if (!v_.is_array()) Fail("a list");
  return v_.size();
}

void Reader::ExpectObject() const {
  if (!v_.is_object()) Fail("an object");
}

std::string Reader::Text() const {
  if (!v_.is_string() || v_.get<std::string>().empty()) Fail("a non-empty text");
  return v_.get<std::string>();
}

float Reader::Number(float min) const {
  if (!v_.is_number() || !std::isfinite(v_.get<double>()) || v_.get<double>() < min)
    Fail(min == 0 ? "a number of 0 or more" : "a number");
  return v_.get<float>();
}

Vec3 Reader::Vector(float min) const {
  if (!v_.is_array() || v_.size() != 3) Fail("a list of three numbers");
  return Vec3(Item(0).Number(min), Item(1).Number(min), Item(2).Number(min));
}

void Reader::Fail(std::string expected) const {
  throw AssetError{path_.empty() ? "(top level)" : path_, std::move(expected)};
}

bool ReadFile(const std::string& path, std::string& text, std::string_view what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("{}: cannot open the {} file", path, what);
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

void Report(const std::string& source, const AssetError& e) {
  Log::Error("{}: {}: expected {}", source, e.field, e.expected);
}

}  // namespace engine::camera_json
