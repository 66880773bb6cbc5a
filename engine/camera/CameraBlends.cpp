/*
 * Reads the blend table from JSON and looks up the blend for a pair of camera names. Parse and
 * Load differ only in where the DataFile comes from; both open and read it inside ReadOrLog, so
 * either kind of failure is handled there.
 */
#include "engine/camera/CameraBlends.hpp"

#include "engine/core/DataReader.hpp"

namespace engine {

namespace {

CameraBlend ReadBlend(const DataReader& r) {
  CameraBlend b;
  r.Object();
  const DataReader ease = r["ease"];
  const auto parsed = ParseEase(ease.Text());
  // Fail must not return, since `parsed` is dereferenced next.
  if (!parsed) ease.Fail("an ease name such as \"InOutSine\" or \"Linear\"");
  b.ease = *parsed;
  b.time = r["time"].Number(0);
  return b;
}

std::shared_ptr<const CameraBlends> Read(const DataFile& file) {
  const DataReader r = file.Root();
  auto b = std::make_shared<CameraBlends>();
  // Without this field the built-in default blend stays.
  if (r.Has("default")) b->defaultBlend = ReadBlend(r["default"]);
  if (!r.Has("custom")) return b;
  for (const DataReader& item : r["custom"].Items()) {
    CameraBlends::Custom c;
    item.Object();
    c.from = item["from"].Text();
    c.to = item["to"].Text();
    c.blend = ReadBlend(item);
    b->custom.push_back(std::move(c));
  }
  return b;
}

}  // namespace

const CameraBlend& CameraBlends::Find(std::string_view from, std::string_view to) const {
  // One pass per rule, so a more exact pair wins wherever it stands in the list; within a pass the
  // first entry wins. The reference returned points into this object.
  for (const Custom& c : custom) {
    if (c.from == from && c.to == to) return c.blend;
  }
  for (const Custom& c : custom) {
    if (c.from == "*" && c.to == to) return c.blend;
  }
  for (const Custom& c : custom) {
    if (c.from == from && c.to == "*") return c.blend;
  }
  return defaultBlend;
}

std::shared_ptr<const CameraBlends> CameraBlends::Parse(std::string_view json,
                                                        const std::string& source) {
  return ReadOrLog([&] { return Read(DataFile::Parse(json, source)); });
}

std::shared_ptr<const CameraBlends> CameraBlends::Load(const std::string& path) {
  return ReadOrLog([&] { return Read(DataFile::Open(path)); });
}

}  // namespace engine
