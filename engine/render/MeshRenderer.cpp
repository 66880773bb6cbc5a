#include "engine/render/MeshRenderer.hpp"

namespace engine {

void MeshRenderer::SetMaterial(MaterialRef material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_.front() = std::move(material);
  }
}

}  // namespace engine
