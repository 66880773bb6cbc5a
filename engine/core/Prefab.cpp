/*
 * Keeps the templates in one map by name, created on first use. Each Prefab sits in its own heap
 * block, so references to it hold while the map grows.
 */
#include "engine/core/Prefab.hpp"

#include <map>
#include <memory>

namespace engine {

namespace {
std::map<std::string, std::unique_ptr<Prefab>, std::less<>>& Catalogue() {
  static std::map<std::string, std::unique_ptr<Prefab>, std::less<>> catalogue;
  return catalogue;
}
}  // namespace

const Prefab& PrefabCatalogue::Register(std::string name, std::function<void(GameObject&)> build) {
  auto& cat = Catalogue();
  auto it = cat.find(name);
  if (it != cat.end()) {
    // Replaced in place: references from an earlier Register stay valid and use the new builder.
    it->second->build = std::move(build);
    return *it->second;
  }
  // The name is copied here because it is moved into the key below.
  auto prefab = std::make_unique<Prefab>(Prefab{name, std::move(build)});
  const Prefab& ref = *prefab;
  cat.emplace(std::move(name), std::move(prefab));
  return ref;
}

const Prefab* PrefabCatalogue::Find(std::string_view name) {
  auto& cat = Catalogue();
  auto it = cat.find(name);
  return it == cat.end() ? nullptr : it->second.get();
}

std::vector<std::string> PrefabCatalogue::Names() {
  std::vector<std::string> names;
  for (const auto& [name, prefab] : Catalogue()) names.push_back(name);
  return names;
}

}  // namespace engine
