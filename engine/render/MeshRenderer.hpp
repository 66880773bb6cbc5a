// MeshRenderer: draws one named model with one material per slot. Plain
// data: works headless; the renderer only reads it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MaterialList.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::string_view model, MaterialList materials = {})
      : model_(MeshCatalogue::Intern(model)), materials_(std::move(materials)) {}
  // With a model interned beforehand (MeshCatalogue::Intern), for templates
  // that build many renderers of the same model.
  explicit MeshRenderer(const MeshCatalogue::Model* model, MaterialList materials = {})
      : model_(model), materials_(std::move(materials)) {}

  // Name of the model in the MeshCatalogue.
  const std::string& model() const { return MeshCatalogue::NameOf(model_); }
  void SetModel(std::string_view model) { model_ = MeshCatalogue::Intern(model); }
  // The mesh of its own while it has one (SetMesh), else the model's data,
  // or nullptr when the name is unknown. Follows the model name and the
  // catalogue's registrations.
  const Mesh& mesh() const { return own_ ? own_ : MeshCatalogue::Get(model_); }
  // Draws `mesh` (a DynamicMesh's, say) in place of the model; none goes
  // back to the model.
  void SetMesh(Mesh mesh) { own_ = std::move(mesh); }

  // One material per slot; an empty slot (nullptr) is not drawn.
  const MaterialList& materials() const { return materials_; }
  void SetMaterials(MaterialList materials) { materials_ = std::move(materials); }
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
  const MeshCatalogue::Model* model_ = nullptr;
  Mesh own_;
  MaterialList materials_;
  int renderSlot_ = -1;  // place in the scene's RenderWorld list
};

}  // namespace engine
