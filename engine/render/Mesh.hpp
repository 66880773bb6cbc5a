// Mesh data for the renderer, and the catalogue of named models. Templates
// name their models ("HexFloor", "Crate"); the catalogue builds a model on
// its first request and shares it. Headless runs never need the data.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

struct MeshData {
  struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position
  std::vector<std::uint32_t> indices;
  // One range of `indices` per material slot; empty means one slot for all.
  std::vector<SubMesh> submeshes;
  // A cheaper stand-in with the same slots (a model name in the catalogue),
  // drawn instead of this one where a unit of it covers fewer than
  // `farPixelsPerUnit` pixels of the picture's height: details that would
  // be under a pixel there cost nothing. Empty: always this model.
  std::string farModel;
  float farPixelsPerUnit = 0;
  Vec3 boundsMin{0, 0, 0};
  Vec3 boundsMax{0, 0, 0};
  // Changes whenever a DynamicMesh replaces the data; the renderer uploads
  // a mesh again when it sees a new revision.
  std::uint64_t revision = 0;

  void RecomputeBounds();
  std::size_t slotCount() const { return submeshes.empty() ? 1 : submeshes.size(); }
};

using Mesh = std::shared_ptr<const MeshData>;

// A mesh whose owner rewrites it now and then (a sight fan that follows the
// walls), drawn by a MeshRenderer given it with SetMesh. The renderer keeps
// its copy on the GPU while anything else holds the mesh.
class DynamicMesh {
 public:
  explicit DynamicMesh(std::string name);
  const Mesh& mesh() const { return mesh_; }
  // Replaces positions, normals, indices and slots (the name stays), and
  // recomputes the bounds.
  void Replace(MeshData data);

 private:
  std::shared_ptr<MeshData> data_;
  Mesh mesh_;  // the same data, as renderers see it
};

class MeshCatalogue {
 public:
  using Builder = std::function<MeshData()>;
  // The catalogue's record of one model name, registered or not: one per
  // name for the run, at a fixed address, so that renderers keep a pointer
  // to it instead of the name and a cached model.
  struct Model;
  // Registers (or replaces) the model `name`; a replaced model is rebuilt on
  // its next request.
  static void Register(std::string name, Builder builder);
  // The model, built on first request; nullptr (one error line per name)
  // when no model of that name is registered.
  static Mesh Get(std::string_view name);
  static bool Has(std::string_view name);
  // The record of `name`, made on first request (nullptr for "").
  static const Model* Intern(std::string_view name);
  // As Get(name), for an interned name; nullptr for nullptr.
  static const Mesh& Get(const Model* model);
  // The interned name ("" for nullptr).
  static const std::string& NameOf(const Model* model);
  // Changes with every Register (for anything that keeps models of its own).
  static std::uint64_t version();
};

}  // namespace engine
