#include "engine/camera/CameraBlends.hpp"

#include "engine/camera/CameraJson.hpp"

namespace engine {

namespace {

CameraBlend ReadBlend(const camera_json::Reader& r) {
  CameraBlend b;
  r.ExpectObject();
  const camera_json::Reader ease = r.Field("ease");
  const auto parsed = ParseEase(ease.Text());
  if (!parsed) ease.Fail("an ease name such as \"InOutSine\" or \"Linear\"");
  b.ease = *parsed;
  b.time = r.Field("time").Number(0);
  return b;
}

}  // namespace

const CameraBlend& CameraBlends::Find(std::string_view from, std::string_view to) const {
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
  return camera_json::Parse<CameraBlends>(
      json, source, [](const camera_json::Reader& r, CameraBlends& b) {
        if (r.Has("default")) b.defaultBlend = ReadBlend(r.Field("default"));
        if (!r.Has("custom")) return;
        const camera_json::Reader list = r.Field("custom");
        for (std::size_t i = 0, n = list.ListSize(); i < n; ++i) {
          const camera_json::Reader item = list.Item(i);
          Custom c;
          item.ExpectObject();
          c.from = item.Field("from").Text();
          c.to = item.Field("to").Text();
          c.blend = ReadBlend(item);
          b.custom.push_back(std::move(c));
        }
      });
}

std::shared_ptr<const CameraBlends> CameraBlends::Load(const std::string& path) {
  std::string text;
  if (!camera_json::ReadFile(path, text, "camera blends")) return nullptr;
  return Parse(text, path);
}

}  // namespace engine
