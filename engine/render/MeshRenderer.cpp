#include "engine/render/MeshRenderer.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/RenderWorld.hpp"

namespace engine {

void MeshRenderer::SetMaterial(MaterialRef material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_.front() = std::move(material);
  }
}

void MeshRenderer::SetModel(std::string model) {
  model_ = std::move(model);
  mesh_.reset();
  meshVersion_ = 0;
}

Mesh MeshRenderer::mesh() const {
  const std::uint64_t v = MeshCatalogue::version();
  if (meshVersion_ != v) {
    mesh_ = model_.empty() ? nullptr : MeshCatalogue::Get(model_);
    meshVersion_ = v;
  }
  return mesh_;
}

void MeshRenderer::OnEnable() { scene().GetSystem<RenderWorld>().Add(*this); }

void MeshRenderer::OnDisable() {
  if (auto* world = scene().FindSystem<RenderWorld>()) world->Remove(*this);
}

}  // namespace engine
