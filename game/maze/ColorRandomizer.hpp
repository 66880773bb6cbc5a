// ColorRandomizer: draws the level's floor, wall and door colour schemes
// once, when its object is created. Rooms and sides paint themselves with
// the schemes of the singleton when they are created.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/ColorSchemes.hpp"

namespace game {

class ColorRandomizer : public engine::Component {
 public:
  // The active instance; reads none once its scene is gone.
  static inline engine::Ref<ColorRandomizer> colorRandomizerSingleton;

  // Designer: each holds at least one scheme.
  std::vector<TileColorScheme> _allTileColorSchemes;
  std::vector<WallColorScheme> _allWallColorSchemes;
  std::vector<DoorColorScheme> _allDoorColorSchemes;

  TileColorScheme currentTileColorScheme;
  WallColorScheme currentWallColorScheme;
  DoorColorScheme currentDoorColorScheme;

 protected:
  void Awake() override;

 private:
  void RandomizeColors();
};

}  // namespace game
