/*
 * Reads shake profiles from JSON and samples them as sums of Perlin noise. Parse and Load differ
 * only in where the DataFile comes from; both go through Read, which checks each layer. Sampling
 * keeps no state, so the same time and seed give the same offset.
 */
#include "engine/camera/NoiseProfile.hpp"

#include <stb/stb_perlin.h>

#include <algorithm>

#include "engine/core/DataReader.hpp"

namespace engine {

namespace {

// Time runs along x, the seed picks z, and y separates axes, layers and `channel`. Axis 2 of layer
// 1 samples y = 0.371 + 14.26 + 3.77 = 18.401 for position and 49.701 for rotation, so they do not
// move together.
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
      // The clamp keeps each axis within the sum of its layers' amplitudes. A frequency of 0 gives
      // a constant offset, not none.
      out[axis] += layer.amplitude[axis] * std::clamp(n, -1.0f, 1.0f);
    }
  }
  return out;
}

Vec3 NonNegative3(const DataReader& r) {
  r.Check(!r.missing() && r.json().is_array() && r.json().size() == 3, "a list of three numbers");
  return Vec3(r[0].Number(0), r[1].Number(0), r[2].Number(0));
}

void ReadLayers(const DataReader& root, const char* key, std::vector<NoiseLayer>& out) {
  // An absent list is allowed here; Read rejects a profile in which both lists end up empty.
  if (!root.Has(key)) return;
  for (const DataReader& item : root[key].Items()) {
    NoiseLayer layer;
    layer.amplitude = NonNegative3(item["amplitude"]);
    layer.frequency = NonNegative3(item["frequency"]);
    out.push_back(layer);
  }
}

std::shared_ptr<const NoiseProfile> Read(const DataFile& file) {
  const DataReader r = file.Root();
  auto p = std::make_shared<NoiseProfile>();
  p->name = r["name"].Text();
  ReadLayers(r, "position", p->position);
  ReadLayers(r, "rotation", p->rotation);
  if (p->position.empty() && p->rotation.empty())
    r["position"].Fail("at least one position or rotation layer");
  return p;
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
  // Parsing happens inside the callback, so its errors reach ReadOrLog too. The temporary DataFile
  // lives until Read returns, which the readers pointing into it need.
  return ReadOrLog([&] { return Read(DataFile::Parse(json, source)); });
}

std::shared_ptr<const NoiseProfile> NoiseProfile::Load(const std::string& path) {
  return ReadOrLog([&] { return Read(DataFile::Open(path)); });
}

}  // namespace engine
