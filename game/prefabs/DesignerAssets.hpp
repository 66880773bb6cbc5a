// Designer data the templates read, loaded once per asset path (the asset
// folder may change between runs of the tests) and sized by the skins of
// art.json.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "game/data/Art.hpp"

namespace game {

template <class Data>
const Data& ReadOnce(const std::string& path, Data (*load)(const std::string&, std::size_t)) {
  static std::map<std::string, Data> loaded;
  auto it = loaded.find(path);
  if (it == loaded.end()) it = loaded.emplace(path, load(path, Art::Get().skins().size())).first;
  return it->second;
}

}  // namespace game
