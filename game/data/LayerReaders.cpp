/*
 * Reads a JSON list of layer pairs into number pairs, each from 0 to kMaxLayer; an empty list
 * gives no pairs.
 */
#include "game/data/LayerReaders.hpp"

#include "engine/core/DataReader.hpp"

namespace game {

std::vector<std::pair<int, int>> ReadLayerPairs(const engine::DataReader& r) {
  std::vector<std::pair<int, int>> pairs;
  for (const engine::DataReader& item : r.Items(0, "a list of [layer, layer] pairs")) {
    const std::vector<engine::DataReader> two = item.Items(2, "a pair [layer, layer]");
    // Items sets only a lower limit, so an entry of three layers is caught here.
    item.Check(two.size() == 2, "a pair [layer, layer]");
    pairs.emplace_back(two[0].Int(0, kMaxLayer), two[1].Int(0, kMaxLayer));
  }
  return pairs;
}

}  // namespace game
