#include "engine/render/Mesh.hpp"

#include <algorithm>
#include <unordered_map>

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

struct MeshCatalogue::Model {
  std::string name;
  Builder builder;  // empty while the name is not registered
  Mesh built;
  bool reported = false;  // the unknown name was logged
};

namespace {
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
using Models = std::unordered_map<std::string, std::unique_ptr<MeshCatalogue::Model>, NameHash, std::equal_to<>>;
Models& Entries() {
  static Models entries;
  return entries;
}
std::uint64_t catalogueVersion = 1;
const Mesh kNoMesh;
const std::string kNoName;

MeshCatalogue::Model* Lookup(std::string_view name) {
  auto& entries = Entries();
  auto it = entries.find(name);
  return it == entries.end() ? nullptr : it->second.get();
}

MeshCatalogue::Model& Make(std::string_view name) {
  if (MeshCatalogue::Model* m = Lookup(name)) return *m;
  auto model = std::make_unique<MeshCatalogue::Model>();
  model->name = std::string(name);
  MeshCatalogue::Model& ref = *model;
  Entries().emplace(ref.name, std::move(model));
  return ref;
}
}  // namespace

const MeshCatalogue::Model* MeshCatalogue::Intern(std::string_view name) {
  return name.empty() ? nullptr : &Make(name);
}

void MeshCatalogue::Register(std::string name, Builder builder) {
  Model& m = Make(name);
  m.builder = std::move(builder);
  m.built = nullptr;
  ++catalogueVersion;
}

std::uint64_t MeshCatalogue::version() { return catalogueVersion; }

const Mesh& MeshCatalogue::Get(const Model* model) {
  if (!model) return kNoMesh;
  // Every record is made non-const by Make and handed out as const.
  Model& m = const_cast<Model&>(*model);
  if (m.built) return m.built;
  if (!m.builder) {
    if (!m.reported) Log::Error("Unknown model '{}'", m.name);
    m.reported = true;
    return kNoMesh;
  }
  auto data = std::make_shared<MeshData>(m.builder());
  if (data->name.empty()) data->name = m.name;
  data->RecomputeBounds();
  m.built = std::move(data);
  return m.built;
}

Mesh MeshCatalogue::Get(std::string_view name) { return Get(&Make(name)); }

bool MeshCatalogue::Has(std::string_view name) {
  const Model* m = Lookup(name);
  return m && m->builder;
}

const std::string& MeshCatalogue::NameOf(const Model* model) { return model ? model->name : kNoName; }

}  // namespace engine
