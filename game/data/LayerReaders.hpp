// Readers of physics layers shared by the character data files.
#pragma once

#include <utility>
#include <vector>

namespace engine {
class DataReader;
}

namespace game {

// The highest physics layer a data file may name.
inline constexpr int kMaxLayer = 31;

// A list of [layer, layer] pairs whose contacts are ignored.
std::vector<std::pair<int, int>> ReadLayerPairs(const engine::DataReader& r);

}  // namespace game
