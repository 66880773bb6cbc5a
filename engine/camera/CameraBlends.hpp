// CameraBlends: how the camera brain blends from one live camera to the
// next. The default is 2 s of InOutSine; designers override it per pair of
// cameras (by their objects' names, "*" for any camera).
//
// The asset (data/camera/blends.json):
//   { "default": { "ease": "InOutSine", "time": 2 },
//     "custom": [ { "from": "*", "to": "ResultsCamera", "ease": "Linear", "time": 0 } ] }
// time: seconds (0 cuts); ease: a tween ease name. Lookup order: the exact
// pair, then any camera to `to`, then `from` to any camera, then the default.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/Ease.hpp"

namespace engine {

struct CameraBlend {
  Ease ease = Ease::InOutSine;
  float time = 2;  // seconds; 0 is a cut
};

struct CameraBlends {
  struct Custom {
    std::string from;  // camera object name or "*"
    std::string to;
    CameraBlend blend;
  };
  CameraBlend defaultBlend;
  std::vector<Custom> custom;

  const CameraBlend& Find(std::string_view from, std::string_view to) const;

  // nullptr after one error line naming the file and the field.
  static std::shared_ptr<const CameraBlends> Load(const std::string& path);
  static std::shared_ptr<const CameraBlends> Parse(std::string_view json,
                                                   const std::string& source);
};

}  // namespace engine
