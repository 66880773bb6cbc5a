#include "engine/camera/NoiseProfile.hpp"

#include <stb/stb_perlin.h>

#include <algorithm>

#include "engine/camera/CameraJson.hpp"

namespace engine {

namespace {

Vec3 Sample(const std::vector<NoiseLayer>& layers, float time, float seed, float channel) {
  Vec3 out(0);
  for (std::size_t l = 0; l < layers.size(); ++l) {
    const NoiseLayer& layer = layers[l];
    for (int axis = 0; axis < 3; ++axis) {
      if (layer.amplitude[axis] == 0) continue;
      // Off the lattice in y and z, where Perlin noise is not pinned to 0.
      const float y =
          0.371f + 7.13f * static_cast<float>(axis) + 3.77f * static_cast<float>(l) + channel;
      const float n = stb_perlin_noise3(time * layer.frequency[axis], y, seed + 0.5f, 0, 0, 0);
      out[axis] += layer.amplitude[axis] * std::clamp(n, -1.0f, 1.0f);
    }
  }
  return out;
}

void ReadLayers(const camera_json::Reader& root, const char* key, std::vector<NoiseLayer>& out) {
  if (!root.Has(key)) return;
  const camera_json::Reader list = root.Field(key);
  for (std::size_t i = 0, n = list.ListSize(); i < n; ++i) {
    const camera_json::Reader item = list.Item(i);
    NoiseLayer layer;
    layer.amplitude = item.Field("amplitude").Vector(0);
    layer.frequency = item.Field("frequency").Vector(0);
    out.push_back(layer);
  }
}

}  // namespace

Vec3 NoiseProfile::SamplePosition(float time, float seed) const {
  return Sample(position, time, seed, 0.0f);
}

Vec3 NoiseProfile::SampleRotation(float time, float seed) const {
  return Sample(rotation, time, seed, 31.3f);
}

std::shared_ptr<const NoiseProfile> NoiseProfile::Parse(std::string_view json,
                                                        const std::string& source) {
  return camera_json::Parse<NoiseProfile>(
      json, source, [](const camera_json::Reader& r, NoiseProfile& p) {
        p.name = r.Field("name").Text();
        ReadLayers(r, "position", p.position);
        ReadLayers(r, "rotation", p.rotation);
        if (p.position.empty() && p.rotation.empty())
          r.Field("position").Fail("at least one position or rotation layer");
      });
}

std::shared_ptr<const NoiseProfile> NoiseProfile::Load(const std::string& path) {
  std::string text;
  if (!camera_json::ReadFile(path, text, "noise profile")) return nullptr;
  return Parse(text, path);
}

}  // namespace engine
