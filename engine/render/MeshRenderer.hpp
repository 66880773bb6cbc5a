// MeshRenderer: draws one named model with one material per slot. Plain
// data: works headless; the renderer only reads it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::string model, std::vector<MaterialRef> materials = {})
      : model_(std::move(model)), materials_(std::move(materials)) {}

  // Name of the model in the MeshCatalogue.
  const std::string& model() const { return model_; }
  void SetModel(std::string model) { model_ = std::move(model); }
  // The model's data, or nullptr when the name is unknown.
  Mesh mesh() const { return MeshCatalogue::Get(model_); }

  // One material per slot; an empty slot (nullptr) is not drawn.
  const std::vector<MaterialRef>& materials() const { return materials_; }
  void SetMaterials(std::vector<MaterialRef> materials) { materials_ = std::move(materials); }
  // Slot 0.
  MaterialRef material() const { return materials_.empty() ? nullptr : materials_.front(); }
  void SetMaterial(MaterialRef material);

  // Radius of the soft round shadow drawn under the object (0: none).
  float blobShadowRadius = 0;
  bool castShadows = false;

 private:
  std::string model_;
  std::vector<MaterialRef> materials_;
};

}  // namespace engine
