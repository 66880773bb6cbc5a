#include "engine/render/Mesh.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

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

DynamicMesh::DynamicMesh(std::string name) : data_(std::make_shared<MeshData>()), mesh_(data_) {
  data_->name = std::move(name);
}

void DynamicMesh::Replace(MeshData data) {
  data.name = std::move(data_->name);
  data.revision = data_->revision + 1;
  data.RecomputeBounds();
  *data_ = std::move(data);
}

struct MeshCatalogue::Model {
  std::string name;
  std::uint64_t hash = 0;
  Builder builder;  // empty while the name is not registered
  Mesh built;
  bool reported = false;  // the unknown name was logged
};

namespace {
// Every renderer looks its model name up once, so the lookup is a small
// open-addressed table rather than a general map.
// Model names are short: their length and first and last eight bytes
// tell them apart well enough for a table that compares names anyway.
std::uint64_t Hash(std::string_view s) {
  std::uint64_t head = 0, tail = 0;
  if (s.size() >= 8) {
    std::memcpy(&head, s.data(), 8);
    std::memcpy(&tail, s.data() + s.size() - 8, 8);
  } else if (!s.empty()) {
    std::memcpy(&head, s.data(), s.size());
  }
  std::uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ s.size()) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

struct Models {
  std::vector<std::unique_ptr<MeshCatalogue::Model>> all;
  std::vector<MeshCatalogue::Model*> slots;  // size a power of two, at most half full

  MeshCatalogue::Model* Find(std::string_view name, std::uint64_t hash) const {
    if (slots.empty()) return nullptr;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      MeshCatalogue::Model* m = slots[i];
      if (!m) return nullptr;
      if (m->hash == hash && m->name == name) return m;
    }
  }
  void Place(MeshCatalogue::Model* m) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = m->hash & mask;
    while (slots[i]) i = (i + 1) & mask;
    slots[i] = m;
  }
  MeshCatalogue::Model& Add(std::string_view name, std::uint64_t hash) {
    auto model = std::make_unique<MeshCatalogue::Model>();
    model->name = std::string(name);
    model->hash = hash;
    all.push_back(std::move(model));
    if (all.size() * 2 > slots.size()) {
      slots.assign(std::max<std::size_t>(64, slots.size() * 2), nullptr);
      for (const auto& m : all) Place(m.get());
    } else {
      Place(all.back().get());
    }
    return *all.back();
  }
};

Models& Entries() {
  static Models entries;
  return entries;
}
std::uint64_t catalogueVersion = 1;
const Mesh kNoMesh;
const std::string kNoName;

MeshCatalogue::Model* Lookup(std::string_view name) {
  return Entries().Find(name, Hash(name));
}

MeshCatalogue::Model& Make(std::string_view name) {
  const std::uint64_t hash = Hash(name);
  Models& entries = Entries();
  if (MeshCatalogue::Model* m = entries.Find(name, hash)) return *m;
  return entries.Add(name, hash);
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

Mesh MeshCatalogue::Get(std::string_view name) {
  return Get(&Make(name));
}

bool MeshCatalogue::Has(std::string_view name) {
  const Model* m = Lookup(name);
  return m && m->builder;
}

const std::string& MeshCatalogue::NameOf(const Model* model) {
  return model ? model->name : kNoName;
}

}  // namespace engine
