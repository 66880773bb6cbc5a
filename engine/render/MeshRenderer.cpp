/*
 * Enters the renderer in the scene's RenderWorld while it is enabled, and replaces the material of
 * slot 0 without touching the other slots.
 */
#include "engine/render/MeshRenderer.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/RenderWorld.hpp"

namespace engine {

void MeshRenderer::SetMaterial(MaterialRef material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_.Set(0, std::move(material));
  }
}

void MeshRenderer::OnEnable() { scene().GetSystem<RenderWorld>().Add(*this); }

void MeshRenderer::OnDisable() {
  // The lookup may find no RenderWorld; then there is no list to leave.
  if (auto* world = scene().FindSystem<RenderWorld>()) world->Remove(*this);
}

}  // namespace engine
