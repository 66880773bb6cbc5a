/*
 * Draws one scheme each for floors, walls and doors when the object awakes, and publishes the
 * instance as the singleton unless a living one already holds that place.
 */
#include "game/maze/ColorRandomizer.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"

namespace game {

void ColorRandomizer::Awake() {
  if (!colorRandomizerSingleton) colorRandomizerSingleton = this;
  RandomizeColors();
}

void ColorRandomizer::RandomizeColors() {
  // All three lists are tested before the first draw, so one empty list leaves all three current
  // schemes untouched.
  if (_allTileColorSchemes.empty() || _allWallColorSchemes.empty() ||
      _allDoorColorSchemes.empty()) {
    engine::Log::Error("ColorRandomizer '{}' has an empty colour scheme list", gameObject().name());
    return;
  }
  using engine::Random;
  currentTileColorScheme =
      _allTileColorSchemes[Random::Range(0, static_cast<int>(_allTileColorSchemes.size()))];
  currentWallColorScheme =
      _allWallColorSchemes[Random::Range(0, static_cast<int>(_allWallColorSchemes.size()))];
  currentDoorColorScheme =
      _allDoorColorSchemes[Random::Range(0, static_cast<int>(_allDoorColorSchemes.size()))];
}

}  // namespace game
