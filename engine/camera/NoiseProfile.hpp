// NoiseProfile: a designer's camera-shake recipe, layers of Perlin noise
// per axis for the position (world units, in the camera's own axes) and the
// rotation (degrees about the camera's own axes). A VirtualCamera's noise
// stage scales the amplitudes by its amplitude gain and the frequencies by
// its frequency gain.
//
// The asset (data/camera/noise/*.json):
//   { "name": "Shake",
//     "position": [ { "amplitude": [0.1, 0.1, 0], "frequency": [2, 2, 0] } ],
//     "rotation": [ { "amplitude": [1, 1, 0.5], "frequency": [1.5, 1.7, 1] } ] }
// amplitude: units or degrees (>= 0); frequency: cycles per second (>= 0).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

struct NoiseLayer {
  Vec3 amplitude{0, 0, 0};
  Vec3 frequency{0, 0, 0};
};

struct NoiseProfile {
  std::string name;
  std::vector<NoiseLayer> position;
  std::vector<NoiseLayer> rotation;

  // Offsets at noise time `time` (seconds); `seed` picks the noise field,
  // so that cameras sharing a profile do not shake in step. Each axis lies
  // within the sum of its layers' amplitudes.
  Vec3 SamplePosition(float time, float seed) const;
  Vec3 SampleRotation(float time, float seed) const;

  // Loads and validates a profile; nullptr after one error line naming the
  // file and the field.
  static std::shared_ptr<const NoiseProfile> Load(const std::string& path);
  static std::shared_ptr<const NoiseProfile> Parse(std::string_view json,
                                                   const std::string& source);
};

}  // namespace engine
