// MeshRenderer: draws one named model with one material per slot. Plain
// data: works headless; the renderer only reads it.
#pragma once

#include <cstdint>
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
  void SetModel(std::string model);
  // The model's data, or nullptr when the name is unknown. Resolved once and
  // kept until the model name or the catalogue changes.
  Mesh mesh() const;

  // One material per slot; an empty slot (nullptr) is not drawn.
  const std::vector<MaterialRef>& materials() const { return materials_; }
  void SetMaterials(std::vector<MaterialRef> materials) { materials_ = std::move(materials); }
  // Slot 0.
  MaterialRef material() const { return materials_.empty() ? nullptr : materials_.front(); }
  void SetMaterial(MaterialRef material);

  // Radius of the soft round shadow drawn on the ground at the object's
  // origin (0: none). A renderer without a model draws only its shadow.
  float blobShadowRadius = 0;
  bool castShadows = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderWorld;
  std::string model_;
  std::vector<MaterialRef> materials_;
  mutable Mesh mesh_;
  mutable std::uint64_t meshVersion_ = 0;
  int renderSlot_ = -1;  // place in the scene's RenderWorld list
};

}  // namespace engine
