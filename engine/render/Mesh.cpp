#include "engine/render/Mesh.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Log.hpp"

namespace engine {

void MeshData::RecomputeBounds() {
  if (positions.empty()) {
    boundsMin = boundsMax = Vec3(0);
    return;
  }
  boundsMin = boundsMax = positions.front();
  for (const Vec3& p : positions) {
    boundsMin = glm::min(boundsMin, p);
    boundsMax = glm::max(boundsMax, p);
  }
}

namespace {
struct Entry {
  MeshCatalogue::Builder builder;
  Mesh built;
};
std::map<std::string, Entry, std::less<>>& Entries() {
  static std::map<std::string, Entry, std::less<>> entries;
  return entries;
}
}  // namespace

void MeshCatalogue::Register(std::string name, Builder builder) {
  Entries()[std::move(name)] = Entry{std::move(builder), nullptr};
}

Mesh MeshCatalogue::Get(std::string_view name) {
  auto& entries = Entries();
  auto it = entries.find(name);
  if (it == entries.end()) {
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(name)).second) Log::Error("Unknown model '{}'", name);
    return nullptr;
  }
  if (!it->second.built) {
    auto data = std::make_shared<MeshData>(it->second.builder());
    if (data->name.empty()) data->name = it->first;
    data->RecomputeBounds();
    it->second.built = std::move(data);
  }
  return it->second.built;
}

bool MeshCatalogue::Has(std::string_view name) { return Entries().count(name) != 0; }

}  // namespace engine
