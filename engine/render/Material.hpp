// Material: how a surface is drawn. Designer materials are shared and
// read-only at run time; renderers hold lists of references to them.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.hpp"

namespace engine {

struct Material {
  std::string name;
  Vec4 color{1, 1, 1, 1};     // base colour (sRGB, 0..1); alpha used when transparent
  Vec3 emission{0, 0, 0};     // light the surface gives off (lit lamps), 0..1 per channel
  bool transparent = false;   // blended with what lies behind (see-through pickups)
  bool unlit = false;         // ignores the light (effects, markers)
};

using MaterialRef = std::shared_ptr<const Material>;

inline MaterialRef MakeMaterial(std::string name, Vec4 color, Vec3 emission = Vec3(0), bool transparent = false) {
  return std::make_shared<const Material>(Material{std::move(name), color, emission, transparent, false});
}

}  // namespace engine
