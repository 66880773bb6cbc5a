// The maze's colour scheme assets: one floor, one wall and one door scheme
// are drawn per level (see ColorRandomizer).
#pragma once

#include <string>

#include "engine/render/Material.hpp"

namespace game {

struct TileColorScheme {
  std::string name;
  engine::MaterialRef tileBase;   // floor slot 0
  engine::MaterialRef tileFloor;  // floor slot 1
};

struct WallColorScheme {
  std::string name;
  engine::MaterialRef wallBase;  // wall slot 2
  engine::MaterialRef wallMain;  // wall slot 1
  engine::MaterialRef wallTop;   // wall slot 0
};

struct DoorColorScheme {
  std::string name;
  engine::MaterialRef doorBar;   // the two door bars
  engine::MaterialRef doorBase;  // the two door leaves
};

}  // namespace game
